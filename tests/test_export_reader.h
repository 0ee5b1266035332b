/*
 * Reads a workbook in three stages: read lists the zip's parts, pulls the workbook, its
 * relationships and the styles part, and loads the shared strings only when that part is listed.
 * read_styles flattens each cellXfs entry into a Style that carries its font, fill and four border
 * sides, so a test never follows ids itself. Each sheet element of the workbook, in file order, is
 * resolved through the relationship map to a part under xl/, checked for well-formed XML, then
 * filled in by read_sheet with the shared strings. Book::style_of links a Cell back to its Style
 * through the cell's s index.
 */
#pragma once
// Reads a written .xlsx back without the library that wrote it: the parts come out of the zip
// through the unzip program and are parsed with QXmlStreamReader. Only what the export tests
// look at is read: sheet names and order, cells (value, type, style), row heights, column
// widths, merged ranges and the cell styles.

#include <QHash>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

namespace xlsx_read {

// Filled from the children of one font element in read_styles; size and name come from the val
// attributes of sz and name.
struct Font {
    QString name;
    double size = 0;
    bool bold = false;
    QString rgb;       // "" when the font names no RGB colour
    QString theme;     // theme colour index, "" when none
};

// pattern is the patternType of patternFill; fg and bg stay empty when the fill has no fgColor or
// bgColor child.
struct Fill {
    QString pattern;   // "none" when the cell has no fill
    QString fg, bg;    // RGB
};

// One edge of a border, read by read_side; rgb stays empty when the edge has no color child.
struct Side {
    QString style;     // "" when the side has no line
    QString rgb;
};

// One cellXfs entry with its font, fill and border copied in, so tests compare values instead of
// ids.
struct Style {
    Font font;
    Fill fill;
    Side left, right, top, bottom;
    QString horizontal, vertical;  // "" when not set
    bool wrap = false;
};

// One c element; has_value stays false when the cell has neither a v nor an is child.
struct Cell {
    QString type;      // the t attribute ("s", "inlineStr", "str", "n", ...), "" when absent
    bool has_value = false;
    QString text;      // the value, decoded
    bool formula = false;
    // 0 when the c element has no s attribute, because toInt on an empty value gives 0.
    int style = 0;
};

// An inclusive range of 1-based columns sharing one width, as one col element stores it.
struct Column {
    int min = 0, max = 0;
    QString width;     // as stored
};

struct Sheet {
    QString name;
    // QMap orders keys as strings, so iteration gives "A10" before "A2"; look cells up by
    // reference rather than relying on order.
    QMap<QString, Cell> cells;           // by reference ("A1")
    // Only rows that carry an ht attribute appear here.
    QHash<int, QString> row_heights;     // row number -> ht as stored
    std::vector<Column> columns;
    QStringList merges;

    // nullptr when no c element with that reference was written, so a test must know the cell
    // exists before dereferencing.
    const Cell* cell(const QString& ref) const {
        auto it = cells.constFind(ref);
        return it == cells.cend() ? nullptr : &it.value();
    }
    // The stored width of a 1-based column, "" when no <col> covers it.
    QString width(int column) const {
        // The first range containing the column wins; with a single range min 1, max 3, width
        // "10", width(2) gives "10" and width(4) gives "".
        for (const Column& c : columns)
            if (column >= c.min && column <= c.max) return c.width;
        return QString();
    }
};

struct Book {
    std::vector<Sheet> sheets;
    std::vector<Style> styles;  // cellXfs, by index
    // Every part name in the zip; read uses it to decide whether shared strings exist.
    QStringList parts;
    // at throws std::out_of_range when the cell's s index is not below the number of cellXfs
    // entries.
    const Style& style_of(const Cell& c) const { return styles.at(size_t(c.style)); }
};

// Prints one zip member to standard output with unzip -p and waits with no timeout.
inline std::optional<QByteArray> part(const QString& xlsx, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, name});
    unzip.waitForFinished(-1);
    // A member that unzip cannot extract makes it exit non-zero, which comes back as nullopt
    // rather than empty bytes.
    if (unzip.exitStatus() != QProcess::NormalExit || unzip.exitCode() != 0) return std::nullopt;
    return unzip.readAllStandardOutput();
}

inline QStringList part_names(const QString& xlsx) {
    QProcess unzip;
    // -Z1 prints only the member names, one per line.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), xlsx});
    unzip.waitForFinished(-1);
    // No exit status is checked here, so a failing unzip yields an empty list.
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Undoes the file format's "_xHHHH_" escapes, left to right.
inline QString decode(const QString& s) {
    // Compiled once and shared by every call; exactly four hex digits are matched, so "_x41_"
    // stays as it is.
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype pos = 0;
    auto it = re.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        // Copies the plain text between the previous match and this one; for "a_x0041_b" this
        // appends "a", then "A", and the tail appends "b".
        out += QStringView(s).mid(pos, m.capturedStart() - pos);
        // The four digits form one UTF-16 code unit.
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        pos = m.capturedEnd();
    }
    // Appends whatever follows the last match, or the whole string when nothing matched.
    out += QStringView(s).mid(pos);
    return out;
}

// The text of all <t> elements inside the current element (a shared string or an inline string).
inline QString string_item(QXmlStreamReader& x) {
    QString text;
    // The name of the element being read, so the loop stops at its own end tag; t elements nested
    // inside r runs are collected as well.
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("t")) text += x.readElementText();
        else if (x.isEndElement() && x.name() == end) break;
    }
    // Decoding runs once on the joined text, so an escape split across two t elements is not
    // undone.
    return decode(text);
}

inline Side read_side(QXmlStreamReader& x) {
    Side side;
    // Read before advancing, because attributes belong to the current start tag.
    side.style = x.attributes().value(QLatin1String("style")).toString();
    const QString end = x.name().toString();
    while (!x.atEnd()) {
        x.readNext();
        // The reader stops at the side's own end tag, so the outer loop in read_styles never sees
        // this color and does not take it for a font colour.
        if (x.isStartElement() && x.name() == QLatin1String("color"))
            side.rgb = x.attributes().value(QLatin1String("rgb")).toString();
        else if (x.isEndElement() && x.name() == end) break;
    }
    return side;
}

// Fonts, fills and borders are kept in file order, so a vector index equals the id an xf refers
// to; those sections must come before cellXfs, or at throws.
inline std::vector<Style> read_styles(const QByteArray& xml) {
    std::vector<Font> fonts;
    std::vector<Fill> fills;
    std::vector<std::vector<Side>> borders;
    std::vector<Style> xfs;
    QXmlStreamReader x(xml);
    // in returns to None at the end of each of the four sections, so xf elements in other sections
    // such as cellStyleXfs, and color elements outside fonts, are ignored.
    enum { None, Fonts, Fills, Borders, CellXfs } in = None;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            if (x.name() == QLatin1String("fonts") || x.name() == QLatin1String("fills") ||
                x.name() == QLatin1String("borders") || x.name() == QLatin1String("cellXfs"))
                in = None;
            continue;
        }
        if (!x.isStartElement()) continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("fonts")) in = Fonts;
        else if (n == QLatin1String("fills")) in = Fills;
        else if (n == QLatin1String("borders")) in = Borders;
        else if (n == QLatin1String("cellXfs")) in = CellXfs;
        else if (in == Fonts && n == QLatin1String("font")) fonts.emplace_back();
        else if (in == Fonts && n == QLatin1String("b")) fonts.back().bold = a.value(QLatin1String("val")) != QLatin1String("0");
        else if (in == Fonts && n == QLatin1String("sz")) fonts.back().size = a.value(QLatin1String("val")).toDouble();
        else if (in == Fonts && n == QLatin1String("name")) fonts.back().name = a.value(QLatin1String("val")).toString();
        else if (in == Fonts && n == QLatin1String("color")) {
            fonts.back().rgb = a.value(QLatin1String("rgb")).toString();
            fonts.back().theme = a.value(QLatin1String("theme")).toString();
        } else if (in == Fills && n == QLatin1String("fill")) fills.emplace_back();
        else if (in == Fills && n == QLatin1String("patternFill"))
            fills.back().pattern = a.value(QLatin1String("patternType")).toString();
        else if (in == Fills && n == QLatin1String("fgColor")) fills.back().fg = a.value(QLatin1String("rgb")).toString();
        else if (in == Fills && n == QLatin1String("bgColor")) fills.back().bg = a.value(QLatin1String("rgb")).toString();
        else if (in == Borders && n == QLatin1String("border")) borders.emplace_back(4);
        else if (in == Borders && (n == QLatin1String("left") || n == QLatin1String("right") ||
                                   n == QLatin1String("top") || n == QLatin1String("bottom"))) {
            const int i = n == QLatin1String("left") ? 0 : n == QLatin1String("right") ? 1 : n == QLatin1String("top") ? 2 : 3;
            borders.back()[size_t(i)] = read_side(x);
        } else if (in == CellXfs && n == QLatin1String("xf")) {
            Style s;
            // A missing fontId, fillId or borderId reads as 0 and selects the first entry.
            s.font = fonts.at(a.value(QLatin1String("fontId")).toUInt());
            s.fill = fills.at(a.value(QLatin1String("fillId")).toUInt());
            const auto& b = borders.at(a.value(QLatin1String("borderId")).toUInt());
            s.left = b[0], s.right = b[1], s.top = b[2], s.bottom = b[3];
            xfs.push_back(s);
        } else if (in == CellXfs && n == QLatin1String("alignment")) {
            xfs.back().horizontal = a.value(QLatin1String("horizontal")).toString();
            xfs.back().vertical = a.value(QLatin1String("vertical")).toString();
            const auto w = a.value(QLatin1String("wrapText"));
            // Only "1" and "true" turn wrapping on; any other value, or none, leaves it off.
            xfs.back().wrap = w == QLatin1String("1") || w == QLatin1String("true");
        }
    }
    return xfs;
}

// Adds to the given sheet in a single pass over start elements; XML errors are not reported here,
// which is why read checks the part first.
inline void read_sheet(const QByteArray& xml, const QStringList& shared, Sheet& sheet) {
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const auto n = x.name();
        const auto a = x.attributes();
        if (n == QLatin1String("col")) {
            sheet.columns.push_back({a.value(QLatin1String("min")).toInt(), a.value(QLatin1String("max")).toInt(),
                                     a.value(QLatin1String("width")).toString()});
        } else if (n == QLatin1String("row")) {
            // Rows without ht are not recorded, so row_heights.value(r) is "" for them.
            if (a.hasAttribute(QLatin1String("ht")))
                sheet.row_heights.insert(a.value(QLatin1String("r")).toInt(), a.value(QLatin1String("ht")).toString());
        } else if (n == QLatin1String("mergeCell")) {
            sheet.merges << a.value(QLatin1String("ref")).toString();
        } else if (n == QLatin1String("c")) {
            Cell cell;
            const QString ref = a.value(QLatin1String("r")).toString();
            cell.type = a.value(QLatin1String("t")).toString();
            cell.style = a.value(QLatin1String("s")).toInt();
            // Reads the cell's children up to its own end tag, so v, f and is are credited to this
            // cell only.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c")) break;
                if (!x.isStartElement()) continue;
                // Only the fact of a formula is kept; a cached v after it is still read as the
                // value.
                if (x.name() == QLatin1String("f")) {
                    cell.formula = true;
                } else if (x.name() == QLatin1String("v")) {
                    const QString v = x.readElementText();
                    cell.has_value = true;
                    // For shared strings v is an index; QStringList::value gives "" for an index
                    // out of range. Shared text was already decoded by string_item.
                    cell.text = cell.type == QLatin1String("s") ? shared.value(v.toInt()) : decode(v);
                } else if (x.name() == QLatin1String("is")) {
                    cell.has_value = true;
                    cell.text = string_item(x);
                }
            }
            // A second c with the same reference replaces the first.
            sheet.cells.insert(ref, cell);
        }
    }
}

// Reads the workbook; `ok` is false when a part is missing or does not parse.
inline Book read(const QString& xlsx, bool* ok = nullptr) {
    Book book;
    bool fine = true;
    book.parts = part_names(xlsx);
    const auto wb = part(xlsx, QStringLiteral("xl/workbook.xml"));
    const auto rels = part(xlsx, QStringLiteral("xl/_rels/workbook.xml.rels"));
    const auto styles = part(xlsx, QStringLiteral("xl/styles.xml"));
    // Without any one of the three core parts nothing else is read; the book holds only the part
    // list.
    if (!wb || !rels || !styles) {
        if (ok) *ok = false;
        return book;
    }
    // Relationship Id to Target, where Target is relative to xl/.
    QHash<QString, QString> targets;
    {
        QXmlStreamReader x(*rels);
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("Relationship"))
                targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                               x.attributes().value(QLatin1String("Target")).toString());
        fine = fine && !x.hasError();
    }
    QStringList shared;
    // Shared strings are optional; without them s-type cells read as "".
    if (book.parts.contains(QStringLiteral("xl/sharedStrings.xml"))) {
        QXmlStreamReader x(*part(xlsx, QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd())
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("si"))
                shared << string_item(x);
        fine = fine && !x.hasError();
    }
    // Parse errors in the styles part are not folded into ok.
    book.styles = read_styles(*styles);
    QXmlStreamReader x(*wb);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != QLatin1String("sheet")) continue;
        Sheet sheet;
        sheet.name = decode(x.attributes().value(QLatin1String("name")).toString());
        QString target;
        // name() is the local name, so the namespaced r:id attribute matches "id".
        for (const auto& attr : x.attributes())
            if (attr.name() == QLatin1String("id")) target = targets.value(attr.value().toString());
        const auto xml = part(xlsx, QStringLiteral("xl/") + target);
        // A sheet whose part cannot be extracted is left out of book.sheets, so the sheet count
        // drops and ok becomes false.
        if (!xml) {
            fine = false;
            continue;
        }
        // A separate full pass detects malformed XML before read_sheet reads the same bytes.
        QXmlStreamReader check(*xml);
        while (!check.atEnd()) check.readNext();
        fine = fine && !check.hasError();
        read_sheet(*xml, shared, sheet);
        book.sheets.push_back(std::move(sheet));
    }
    fine = fine && !x.hasError();
    if (ok) *ok = fine;
    return book;
}

// "A".."Z", "AA"...: the letters of a 1-based column.
inline QString column_letters(int column) {
    QString s;
    while (column > 0) {
        // Bijective base 26; for 28, r is 1 ("B") and column becomes 1, then r is 0 ("A"), giving
        // "AB". 0 or less gives "".
        const int r = (column - 1) % 26;
        s.prepend(QChar(u'A' + r));
        column = (column - 1) / 26;
    }
    return s;
}

// ref(3, 5) gives "C5".
inline QString ref(int column, int row) { return column_letters(column) + QString::number(row); }

}  // namespace xlsx_read
