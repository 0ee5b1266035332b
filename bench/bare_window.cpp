// The reference for start-up time: a bare Qt window of the program's size, nothing else.
// With --texts, the same window shows a few of the program's texts in its fonts.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "on_screen.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget w;
    ShownWatcher watcher;
    w.installEventFilter(&watcher);
    w.setWindowTitle(QStringLiteral("bare"));
    w.resize(1150, 850);
    if (argc > 1 && QByteArray(argv[1]) == "--texts") {
        // A few of the program's texts in its fonts: the price that any window showing them
        // pays for its fonts, Japanese glyphs and colour signs, whatever else it does.
        auto* layout = new QVBoxLayout(&w);
        const auto add = [&](const char* text, const QString& family, int size, bool bold) {
            auto* label = new QLabel(QString::fromUtf8(text));
            QFont font = family.isEmpty() ? QFont() : QFont(family, size);
            font.setBold(bold);
            label->setFont(font);
            layout->addWidget(label);
        };
        QFont::insertSubstitutions(QStringLiteral("MS Gothic"), {QStringLiteral("IPAGothic")});
        add(" 📝 所見の作成・編集   ⚙️ クラス・名簿の初期設定 ", QStringLiteral("BIZ UDPGothic"), 10, true);
        add("クラス: 児童名: 教科・カテゴリー: 目標文字数 現在の文字数: 0文字", QStringLiteral("BIZ UDPGothic"), 10, false);
        add("💾 保存して次へ  📊 Excel出力  🔎 検索  ✨ AIで作成", QString(), 0, false);
        add("所見を入力してください。漢字とかなの文章です。", QStringLiteral("MS Gothic"), 11, false);
        layout->addStretch();
    }
    w.show();
    return app.exec();
}
