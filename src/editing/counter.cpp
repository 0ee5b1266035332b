/*
 * Builds the counter label and its colour from the editor text and the chosen length range.
 */
#include "editing/counter.h"

#include "app/widgets.h"

namespace counter {

QString start_text() { return QStringLiteral("現在の文字数: 0 文字 (目安: 150 〜 300 文字)"); }

Look char_count_look(const QString& editor_text, int min_limit, int max_limit) {
    // Trimming comes before counting, so blanks around the text never count, and a surrogate pair
    // counts as one.
    const qsizetype count = code_point_length(trim_text(editor_text));
    // Both limits are inclusive: with 150 to 300, a count of 150 or 300 is in range.
    const bool outside = count < min_limit || count > max_limit;
    return {QStringLiteral("現在の文字数: %1 文字 (設定範囲: %2 〜 %3 文字)")
                .arg(count)
                .arg(min_limit)
                .arg(max_limit),
            QString::fromLatin1(outside ? kOutOfRangeColour : kInRangeColour)};
}

}  // namespace counter
