#pragma once
// The instruction text sent to the AI service, and the sentence endings offered in the panel.
// The text itself lives in prompt.cpp as one table of lines; building it is a pure function.

#include <QString>
#include <QStringList>

namespace assistant {

// What fills the holes of the instruction text. Every value goes in exactly as given.
struct PromptValues {
    int min_len = 0;
    int max_len = 0;
    QString selected_subject;
    QString child_fact;
    QString tone;
};

// The subject written into the prompt when none is chosen.
QString no_subject_name();

// The instruction text with its holes filled: its lines joined by line feeds, each line's
// leading blanks kept. Values are inserted in one pass, so a value that happens to contain
// "{tone}" or any other hole name stays as typed.
QString build_prompt(const PromptValues& values);

// The entries of the sentence-ending drop-down, in order; the first is the one chosen at start.
QStringList tone_entries();

// The ending written into the prompt for an entry: the entry with every "(標準)" removed.
QString tone_ending(const QString& entry);

}  // namespace assistant
