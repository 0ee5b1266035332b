// Saving the API key from the setup tab into the real credential store (a private Secret
// Service, see with_secret_service.sh), and reading it back at the next start.

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUuid>

#include "store/credential_store.h"
#include "support/test_env.h"

namespace {

QString fresh_service() {
    return QStringLiteral("karvel-test-setup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Types the key as the teacher does; the ideographic space comes as an input method sends it.
void type_key(QLineEdit* entry, const QString& text) {
    entry->clear();
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClick(entry, char(ch.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(entry, &press);
        }
    }
}

bool file_contains(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8());
}

}  // namespace

class SetupKeychain : public QObject {
    Q_OBJECT

private slots:
    void saved_key_lives_in_the_secret_service() {
        WindowFixture f;
        const QString service = fresh_service();
        KeychainCredentialStore store(service);
        Services services = f.services();
        services.credentials = &store;

        auto w = std::make_unique<KarvelV7_5>(services);
        w->show();
        w->notebook->setCurrentWidget(w->tab_master);
        QVERIFY(w->entry_api_key->text().isEmpty());
        f.exec(QStringLiteral("INSERT INTO config (key, value) VALUES ('api_key', 'old-row-key')"));

        type_key(w->entry_api_key, QStringLiteral("  AIza-real-key-1\u3000"));
        QTest::mouseClick(w->btn_save_api_key, Qt::LeftButton);
        QCOMPARE(f.dialogs.shown.size(), size_t(1));
        QCOMPARE(f.dialogs.last()->title, QStringLiteral("完了"));
        QCOMPARE(f.dialogs.last()->text, QStringLiteral("先生個人のAPIキーを安全に保存しました。"));
        QCOMPARE(w->api_key, QStringLiteral("AIza-real-key-1"));
        QCOMPARE(KeychainCredentialStore(service).read(), std::optional<QString>(QStringLiteral("AIza-real-key-1")));
        QCOMPARE(f.query_int("SELECT COUNT(*) FROM config WHERE key = 'api_key'"), 0);
        QVERIFY(!file_contains(f.db, QStringLiteral("AIza-real-key-1")));

        // A second save replaces the key; a blank field then changes nothing.
        type_key(w->entry_api_key, QStringLiteral("AIza-real-key-2"));
        QTest::mouseClick(w->btn_save_api_key, Qt::LeftButton);
        type_key(w->entry_api_key, QStringLiteral(" \u3000 "));
        QTest::mouseClick(w->btn_save_api_key, Qt::LeftButton);
        QCOMPARE(f.dialogs.shown.size(), size_t(2));
        QCOMPARE(w->api_key, QStringLiteral("AIza-real-key-2"));
        QCOMPARE(KeychainCredentialStore(service).read(), std::optional<QString>(QStringLiteral("AIza-real-key-2")));

        // The next start fills the key field from the store.
        w.reset();
        KeychainCredentialStore next_run(service);
        services.credentials = &next_run;
        KarvelV7_5 again(services);
        QCOMPARE(again.api_key, QStringLiteral("AIza-real-key-2"));
        QCOMPARE(again.entry_api_key->text(), QStringLiteral("AIza-real-key-2"));
        QCOMPARE(again.entry_api_key->displayText(), QString(15, u'*'));
        QVERIFY(!file_contains(f.db, QStringLiteral("AIza-real-key-2")));
    }
};

QTEST_MAIN(SetupKeychain)
#include "test_setup_keychain.moc"
