/*
 * Rebuilds, independently, the exact prompt that a test compares character for character with what
 * the server received. The lines are joined with '\n'. The length limits go in through
 * QString::number, and the subject, notes and ending go in where the program's text carries them;
 * each limit appears twice, in the task line and in the format line.
 */
#pragma once
// The instruction text the service must receive, written out line by line for the tests,
// apart from the program's own copy of it.

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

inline QString expected_prompt(int min_len, int max_len, const QString& subject, const QString& notes,
                               const QString& tone) {
    const QString mn = QString::number(min_len);
    const QString mx = QString::number(max_len);
    // The leading empty entry makes the text start with a newline, and the final entry of eight
    // spaces makes it end with "\n" plus those spaces. Indentation and blank lines therefore have
    // to match exactly.
    const QStringList lines{
        u""_s,
        u"        あなたは、小学校の特別支援学級（特別支援教育）に精通した、極めて優秀で温かい視点を持つベテラン教師（AIアシスタント）です。"_s,
        u"        提出された「児童の具体的な事実・様子・教師の手立て」をもとに、通知表（あゆみ）に掲載する「文章のきまり（所見文）」を、必ず【"_s + mn + u"文字以上、"_s + mx + u"文字以下】の範囲内で作成してください。"_s,
        u""_s,
        u"        【作成における絶対原則】"_s,
        u"        1. 保護者や子ども本人が読んだときに、自分の頑張りや成長が具体的に伝わり、嬉しくなるような「肯定的（ポジティブ）かつ温かいトーン」で記述してください。"_s,
        u"        2. 専門用語（例：「協調性」「自立活動」「微細運動」「感情のコントロール」など）はそのまま使わず、保護者に分かりやすい具体的な行動表現に言い換えてください。"_s,
        u"           ・例：「微細運動の向上」→「手先を器用に使えるようになり、ハサミや鉛筆を上手に扱える姿」"_s,
        u"           ・例：「感情のコントロール」→「自分の気持ちを落ち着かせたり、言葉で相手に伝えたりする姿」"_s,
        u"        3. 「事実（子どもの姿） ＋ 教師側の具体的な手立て（支援・声かけ） ＋ その結果生まれた小さな変化・成長」の3ステップが自然に繋がる文章にしてください。"_s,
        u"        4. 課題点や苦手な部分をただ指摘する文言は厳禁です。「〜という課題がある」ではなく、「〜という目標に向かって、〇〇という支援を行う中で、少しずつ〜できるようになってきています」と、伴走しているプロセスとして表現してください。"_s,
        u""_s,
        u"        ■ カテゴリー: "_s + subject,
        u"        ■ 事実・様子・手立てのメモ: "_s + notes,
        u""_s,
        u"        【出力フォーマット】"_s,
        u"        文末は必ず「"_s + tone + u"」にすること。余計な挨拶や解説（「〜の文章を作成しました」等）は一切含めず、所見文の本文のみを1案出力してください。また、文字数指定（"_s + mn + u"文字〜"_s + mx + u"文字）を厳守してください。"_s,
        u"        "_s,
    };
    return lines.join(u'\n');
}
