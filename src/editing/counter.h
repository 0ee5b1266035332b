#pragma once
// The character counter under the remark editor: its text and colour from the editor's text and
// the target length range. No widget is involved, so tests call it directly.

#include <QString>

namespace counter {

// Shown until the counter is first refreshed.
QString start_text();
inline constexpr const char* kStartColour = "#7F8C8D";
inline constexpr const char* kInRangeColour = "#27AE60";
inline constexpr const char* kOutOfRangeColour = "#E74C3C";

struct Look {
    QString text;
    QString colour;
};

// `editor_text` is the editor's whole content as typed; it is trimmed here and counted in code
// points. Both ends of the range belong to it.
Look char_count_look(const QString& editor_text, int min_limit, int max_limit);

}  // namespace counter
