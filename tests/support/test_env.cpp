/*
 * Sets up each test's world: a data file in the fixture's temporary folder, the scripted seams
 * bundled into Services, and the real window over them. exec and the two query helpers reach the
 * same file through their own store operations, outside the window.
 */
#include "support/test_env.h"

#include <QComboBox>
#include <QTest>

#include "store/catalogue.h"
#include "store/db.h"

WindowFixture::WindowFixture(bool seed) {
    db = dir.filePath(QStringLiteral("karvel_data_v7.db"));
    if (seed) store::init_db(db);
}

Services WindowFixture::services() {
    return Services::over(db, dialogs, desktop, credentials, ai);
}

KarvelV7_5& WindowFixture::open() {
    window.reset();
    window = std::make_unique<KarvelV7_5>(services());
    window->show();
    QCoreApplication::processEvents();
    return *window;
}

void WindowFixture::exec(const QString& sql) {
    store::Operation op(db, store::Operation::Mode::Write);
    const QByteArray utf8 = sql.toUtf8();
    op.exec(utf8.constData());
    op.commit();
}

QString WindowFixture::query_text(const QString& sql) {
    store::Operation op(db, store::Operation::Mode::Read);
    const QByteArray utf8 = sql.toUtf8();
    store::Statement st = op.prepare(utf8.constData());
    // Only the first column of the first row is read; no row gives an empty string here, and -1 in
    // query_int, so a test can tell a missing row from a zero.
    return st.step() ? st.text(0) : QString();
}

qint64 WindowFixture::query_int(const QString& sql) {
    store::Operation op(db, store::Operation::Mode::Read);
    const QByteArray utf8 = sql.toUtf8();
    store::Statement st = op.prepare(utf8.constData());
    return st.step() ? st.int64(0) : -1;
}

void user_pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // the signal is emitted by hand to reach the window's handlers.
    emit combo->activated(index);
}
