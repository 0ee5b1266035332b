/*
 * Implements the scripted dialogs. Every call is logged through record into `shown`, and the calls
 * that return a value take the next entry from their queue. Once a queue runs out, they fall back
 * to yes or to an empty string. The on_show hook runs inside record, before the dialog call
 * returns to the code under test, so a test sees the window's state while the "dialog" is open.
 */
#include "support/fakes.h"

void ScriptedDialogs::record(const QString& kind, const QString& title, const QString& text) {
    shown.push_back({kind, title, text});
    if (on_show) on_show(shown.back());
}

void ScriptedDialogs::information(QWidget*, const QString& title, const QString& text) {
    record(QStringLiteral("information"), title, text);
}
void ScriptedDialogs::warning(QWidget*, const QString& title, const QString& text) {
    record(QStringLiteral("warning"), title, text);
}
void ScriptedDialogs::error(QWidget*, const QString& title, const QString& text) {
    record(QStringLiteral("error"), title, text);
}
bool ScriptedDialogs::question(QWidget*, const QString& title, const QString& text) {
    record(QStringLiteral("question"), title, text);
    // An empty queue answers yes, so a test that scripts no answers passes straight through any
    // confirmation.
    if (answers.empty()) return true;
    const bool a = answers.front();
    answers.pop_front();
    return a;
}
QString ScriptedDialogs::save_file_name(QWidget*, const QString& title, const QString& initialName,
                                        const QString& filter, const QString& defaultSuffix) {
    last_initial_name = initialName;
    last_filter = filter;
    last_default_suffix = defaultSuffix;
    // The save chooser is logged under "save" with the proposed file name as its text, so count
    // and last work on it like on a message.
    record(QStringLiteral("save"), title, initialName);
    if (save_paths.empty()) return QString();
    QString p = save_paths.front();
    save_paths.pop_front();
    return p;
}
QString ScriptedDialogs::existing_directory(QWidget*) {
    record(QStringLiteral("folder"), QString(), QString());
    if (folders.empty()) return QString();
    QString p = folders.front();
    folders.pop_front();
    return p;
}
// Counts by kind over everything shown so far; e.g. two warnings and one question give
// count("warning") == 2.
int ScriptedDialogs::count(const QString& kind) const {
    int n = 0;
    for (const auto& s : shown)
        if (s.kind == kind) ++n;
    return n;
}
