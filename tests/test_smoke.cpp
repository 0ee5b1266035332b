/*
 * Opens the real window over a fresh data file through the test fixture and checks that its title
 * is exactly the window's base title.
 */
#include <QTest>
#include "support/test_env.h"
class Smoke : public QObject { Q_OBJECT
private slots:
    void opens() { WindowFixture f; auto& w = f.open(); QCOMPARE(w.windowTitle(), KarvelV7_5::BASE_TITLE); }
};
QTEST_MAIN(Smoke)
#include "test_smoke.moc"
