#include "assistant/prompt.h"

#include <iterator>

namespace assistant {

namespace {

struct PromptLine {
    int blanks;            // ASCII blanks in front of the text
    const char16_t* text;  // holes are written {name}
};

// The instruction, line by line. Line 1 is empty, so the text starts with a line feed; the last
// line is blanks only, so it ends with a line feed and eight blanks.
constexpr PromptLine kPromptLines[] = {
    {0, u""},
    {8, u"あなたは、小学校の特別支援学級（特別支援教育）に精通した、極めて優秀で温かい視点を持つベテラン教師（AIアシスタント）です。"},
    {8, u"提出された「児童の具体的な事実・様子・教師の手立て」をもとに、通知表（あゆみ）に掲載する「文章のきまり（所見文）」を、必ず【{min_len}文字以上、{max_len}文字以下】の範囲内で作成してください。"},
    {0, u""},
    {8, u"【作成における絶対原則】"},
    {8, u"1. 保護者や子ども本人が読んだときに、自分の頑張りや成長が具体的に伝わり、嬉しくなるような「肯定的（ポジティブ）かつ温かいトーン」で記述してください。"},
    {8, u"2. 専門用語（例：「協調性」「自立活動」「微細運動」「感情のコントロール」など）はそのまま使わず、保護者に分かりやすい具体的な行動表現に言い換えてください。"},
    {11, u"・例：「微細運動の向上」→「手先を器用に使えるようになり、ハサミや鉛筆を上手に扱える姿」"},
    {11, u"・例：「感情のコントロール」→「自分の気持ちを落ち着かせたり、言葉で相手に伝えたりする姿」"},
    {8, u"3. 「事実（子どもの姿） ＋ 教師側の具体的な手立て（支援・声かけ） ＋ その結果生まれた小さな変化・成長」の3ステップが自然に繋がる文章にしてください。"},
    {8, u"4. 課題点や苦手な部分をただ指摘する文言は厳禁です。「〜という課題がある」ではなく、「〜という目標に向かって、〇〇という支援を行う中で、少しずつ〜できるようになってきています」と、伴走しているプロセスとして表現してください。"},
    {0, u""},
    {8, u"■ カテゴリー: {selected_subject}"},
    {8, u"■ 事実・様子・手立てのメモ: {child_fact}"},
    {0, u""},
    {8, u"【出力フォーマット】"},
    {8, u"文末は必ず「{tone}」にすること。余計な挨拶や解説（「〜の文章を作成しました」等）は一切含めず、所見文の本文のみを1案出力してください。また、文字数指定（{min_len}文字〜{max_len}文字）を厳守してください。"},
    {8, u""},
};

QString hole_value(QStringView name, const PromptValues& v, bool* known) {
    *known = true;
    if (name == u"min_len") return QString::number(v.min_len);
    if (name == u"max_len") return QString::number(v.max_len);
    if (name == u"selected_subject") return v.selected_subject;
    if (name == u"child_fact") return v.child_fact;
    if (name == u"tone") return v.tone;
    *known = false;
    return {};
}

// Fills the holes of one template line; anything in braces that is not a hole name stays.
void append_filled(QString& out, QStringView line, const PromptValues& values) {
    qsizetype i = 0;
    while (i < line.size()) {
        const qsizetype open = line.indexOf(u'{', i);
        if (open < 0) break;
        const qsizetype close = line.indexOf(u'}', open + 1);
        if (close < 0) break;
        bool known = false;
        const QString value = hole_value(line.sliced(open + 1, close - open - 1), values, &known);
        if (known) {
            out += line.sliced(i, open - i);
            out += value;
            i = close + 1;
        } else {
            out += line.sliced(i, open + 1 - i);
            i = open + 1;
        }
    }
    out += line.sliced(i);
}

}  // namespace

QString no_subject_name() { return QStringLiteral("各教科・領域"); }

QString build_prompt(const PromptValues& values) {
    QString out;
    bool first = true;
    for (const PromptLine& line : kPromptLines) {
        if (!first) out += u'\n';
        first = false;
        out += QString(line.blanks, u' ');
        append_filled(out, QStringView(line.text), values);
    }
    return out;
}

QStringList tone_entries() {
    return {QStringLiteral("〜ができました。(標準)"), QStringLiteral("〜に努めました。"),
            QStringLiteral("〜が見られました。"), QStringLiteral("〜が素晴らしいです。")};
}

QString tone_ending(const QString& entry) { return QString(entry).remove(QStringLiteral("(標準)")); }

}  // namespace assistant
