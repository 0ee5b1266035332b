// Taking an old data file's API key over into the real credential store (a private Secret
// Service, see with_secret_service.sh), and a store that cannot be reached at all.

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <cstdio>

#include "store/catalogue.h"
#include "store/credential_store.h"
#include "store/db.h"

namespace {

constexpr const char* kChildFlag = "--load-with-unreachable-store";

// Each case gets an entry of its own, so no case sees another's key.
QString fresh_service() {
    return QStringLiteral("karvel-test-store-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

struct Loaded {
    std::vector<store::ClassRow> classes;
    std::vector<store::SubjectRow> subjects;
    std::vector<store::StudentRow> students;
    QString folder_path;
    QString api_key;
};

Loaded load(const QString& db, CredentialStore& credentials) {
    Loaded l;
    store::load_meta_data(db, credentials, l.classes, l.subjects, l.students, l.folder_path, l.api_key);
    return l;
}

void put_key_row(const QString& db, const QString& value) {
    store::Operation op(db, store::Operation::Mode::Write);
    store::Statement st = op.prepare("INSERT INTO config (key, value) VALUES ('api_key', ?)");
    st.bind(1, value);
    st.run();
    op.commit();
}

std::optional<QString> key_row(const QString& db) {
    store::Operation op(db, store::Operation::Mode::Read);
    store::Statement st = op.prepare("SELECT value FROM config WHERE key = 'api_key'");
    if (!st.step()) return std::nullopt;
    return st.text(0);
}

// The child: loads the data file with a store whose session bus does not exist, and prints
// the key that serves.
int run_child(const QString& db, const QString& service) {
    KeychainCredentialStore credentials(service);
    try {
        const Loaded l = load(db, credentials);
        std::printf("api_key=%s\n", l.api_key.toUtf8().constData());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

}  // namespace

class StoreKeychain : public QObject {
    Q_OBJECT

private slots:
    void key_row_is_taken_over_data() {
        QTest::addColumn<QString>("stored");    // "" = no entry
        QTest::addColumn<QString>("row");       // "" = no config row
        QTest::addColumn<QString>("expected");
        QTest::newRow("row, empty store: key moves into the store")
            << QString() << QStringLiteral("row-key-1") << QStringLiteral("row-key-1");
        QTest::newRow("row and stored key: stored key wins")
            << QStringLiteral("stored-key-2") << QStringLiteral("row-key-2") << QStringLiteral("stored-key-2");
        QTest::newRow("stored key only") << QStringLiteral("stored-key-3") << QString()
                                         << QStringLiteral("stored-key-3");
        QTest::newRow("neither") << QString() << QString() << QString();
    }
    void key_row_is_taken_over() {
        QFETCH(QString, stored);
        QFETCH(QString, row);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("karvel_data_v7.db"));
        store::init_db(db);
        const QString service = fresh_service();
        KeychainCredentialStore credentials(service);
        QCOMPARE(credentials.read(), std::optional<QString>());
        if (!stored.isEmpty()) QVERIFY(credentials.write(stored));
        if (!row.isEmpty()) put_key_row(db, row);

        const Loaded first = load(db, credentials);
        QCOMPARE(first.api_key, expected);
        QCOMPARE(key_row(db), std::optional<QString>());
        // A store object of its own sees the entry: the key is really in the Secret Service.
        KeychainCredentialStore reader(service);
        QCOMPARE(reader.read(), expected.isEmpty() ? std::optional<QString>() : std::optional<QString>(expected));

        // The next start finds the same key, from the store alone.
        const Loaded second = load(db, reader);
        QCOMPARE(second.api_key, expected);
        QCOMPARE(second.classes.size(), size_t(2));
    }

    void unreachable_store_counts_as_holding_no_key() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("karvel_data_v7.db"));
        store::init_db(db);
        put_key_row(db, QStringLiteral("row-key-unreachable"));
        const QString service = fresh_service();
        // The entry holds a key, which the child cannot see.
        QVERIFY(KeychainCredentialStore(service).write(QStringLiteral("stored-but-unseen")));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChildFlag), db, service});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray out = child.readAllStandardOutput();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAllStandardError().constData());

        // The row's value served, the row stayed, and the store was not touched.
        QCOMPARE(QString::fromUtf8(out).trimmed(), QStringLiteral("api_key=row-key-unreachable"));
        QCOMPARE(key_row(db), std::optional<QString>(QStringLiteral("row-key-unreachable")));
        QCOMPARE(KeychainCredentialStore(service).read(),
                 std::optional<QString>(QStringLiteral("stored-but-unseen")));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], kChildFlag) == 0)
        return run_child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    StoreKeychain tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "test_store_keychain.moc"
