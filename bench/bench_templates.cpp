// Template list with 100,000 templates in one subject: the time from a press of "検索" to the
// list filled and drawn, for the subject's whole list, for search words that match a tenth,
// one row and nothing, and for a search across all subjects. Prints median and worst of
// several runs. Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
//
//   bench_templates [count]      (count defaults to 100000)

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "app/desktop.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "assistant/ai_transport.h"
#include "store/catalogue.h"
#include "store/credential_store.h"
#include "store/db.h"
#include "templates/template_list_model.h"

namespace {

class NoCredentials final : public CredentialStore {
public:
    std::optional<QString> read() override { return std::nullopt; }
    bool write(const QString&) override { return false; }
};

class NoAi final : public AiTransport {
public:
    std::optional<QString> generate(const QString&, const QString&) override { return std::nullopt; }
};

void fill(const QString& db, int count) {
    store::Operation op(db, store::Operation::Mode::Write);
    store::Statement st = op.prepare(
        "INSERT INTO templates (subject_id, template_text) "
        "VALUES ((SELECT id FROM subjects WHERE name = '国語'), ?)");
    for (int i = 0; i < count; ++i) {
        // Every tenth mentions reading aloud; one carries a word of its own.
        QString text = QStringLiteral("第%1の文例：絵カードや写真の手がかりを用いることで、").arg(i);
        text += (i % 10 == 0) ? QStringLiteral("音読の場面で") : QStringLiteral("学習の場面で");
        text += QStringLiteral("指示されたことを正しく選ぶことができました。");
        if (i == count / 2) text += QStringLiteral("唯一の語");
        st.reset();
        st.bind(1, text);
        st.run();
    }
    op.commit();
}

// Processor time of this thread, in ms: on a machine shared with other work the wall-clock
// figures grow with the load, these much less.
double cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

struct Figures {
    double median = 0;
    double worst = 0;
    double cpu_median = 0;
    int rows = 0;
};

Figures summarize(std::vector<double> wall, std::vector<double> cpu, int rows) {
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], wall.back(), cpu[cpu.size() / 2], rows};
}

// Presses "検索" with `word` typed and waits until the list is drawn.
Figures measure(KarvelV7_5& w, const QString& word, int runs) {
    std::vector<double> wall, cpu;
    w.entry_search->setText(word);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c0 = cpu_ms();
        t.start();
        w.btn_search->click();
        w.listbox_templates->viewport()->repaint();
        QCoreApplication::processEvents();
        wall.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(cpu_ms() - c0);
    }
    return summarize(wall, cpu, w.template_model->rowCount());
}

void print(const char* what, const Figures& f) {
    std::printf("%-40s %7.1f ms median %7.1f ms worst %7.1f ms processor  (%d rows)\n", what, f.median,
                f.worst, f.cpu_median, f.rows);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
    constexpr int kRuns = 9;

    QTemporaryDir dir;
    const QString db = dir.filePath(QString::fromLatin1(store::kDataFileName));
    store::init_db(db);
    fill(db, count);

    QtDialogs dialogs;
    QtDesktop desktop;
    NoCredentials credentials;
    NoAi ai;
    KarvelV7_5 w(Services::over(db, dialogs, desktop, credentials, ai));
    w.show();
    QCoreApplication::processEvents();

    std::printf("%d templates in one subject\n", count);
    // Across all subjects first, while no subject is chosen.
    print("search across subjects \"音読\"", measure(w, QStringLiteral("音読"), kRuns));

    w.combo_subject->setCurrentIndex(0);
    print("refresh, whole subject", measure(w, QString(), kRuns));
    print("search \"音読\" (a tenth matches)", measure(w, QStringLiteral("音読"), kRuns));
    print("search \"唯一の語\" (one row)", measure(w, QStringLiteral("唯一の語"), kRuns));
    print("search \"該当なし\" (no match)", measure(w, QStringLiteral("該当なし"), kRuns));
    print("search \"%\" (wildcard, everything)", measure(w, QStringLiteral("%"), kRuns));

    return 0;
}
