/*
 * Builds the search address as raw bytes. form_encode turns the query's UTF-8 bytes into
 * form-encoded text, and web_search_address appends that to the fixed prefix, so the caller gets
 * bytes that need no further encoding.
 */
#include "templates/web_search.h"

namespace templates {

const QString kWebSearchQuery = QStringLiteral("特別支援学級 通知表 所見 文例");

QByteArray form_encode(const QString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Three output bytes per input byte is the most any byte can grow to, so the buffer never has
    // to grow.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                          b == '*' || b == '-' || b == '.' || b == '_';
        if (keep) {
            out += char(b);
        } else if (b == ' ') {
            out += '+';
        } else {
            // Each byte of a multi-byte character is escaped on its own; e.g. 0xE7 gives "%E7":
            // high nibble 14 picks 'E', low nibble 7 picks '7'.
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        }
    }
    return out;
}

QByteArray web_search_address() {
    return QByteArrayLiteral("https://www.google.com/search?q=") + form_encode(kWebSearchQuery);
}

}  // namespace templates
