#pragma once
// The address of the web search for sample remarks, as the exact bytes handed to the browser
// (a URL class would be free to re-encode them).

#include <QByteArray>
#include <QString>

namespace templates {

// The search words: "特別支援学級 通知表 所見 文例".
extern const QString kWebSearchQuery;

// HTML form encoding (application/x-www-form-urlencoded) of `text`: ASCII letters, digits and
// "*-._" stay, a blank becomes "+", every other UTF-8 byte becomes "%" and two upper-case
// hexadecimal digits.
QByteArray form_encode(const QString& text);

// "https://www.google.com/search?q=" followed by the form-encoded query.
QByteArray web_search_address();

}  // namespace templates
