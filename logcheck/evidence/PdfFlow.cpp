#include "evidence/PdfFlow.h"

#include "launch/SignalsHeld.h"

#include "errors/AppError.h"
#include "language/Language.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace logcheck {

namespace {

// The temporary file of the report being written, for a signal handler that must not allocate: its name in a
// fixed buffer, set and cleared with the signals that end a program held back, so that the handler never sees
// it half written.
char unfinishedPath[PATH_MAX];
// Raised once the whole path is in the buffer and lowered when the file has been moved or removed.
// The type is the one the language lets a signal handler read while the program is in the midst of
// other work.
volatile std::sig_atomic_t unfinishedKnown = 0;

} // namespace

void removeUnfinishedPdf() noexcept {
    if (unfinishedKnown != 0)
        ::unlink(unfinishedPath);
}

struct PdfDocument::State {
    std::string path;
    std::string temporaryPath;
    int fd = -1;
    bool writeFailed = false;
    double pageHeight = 0;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;
    // The texts the counting pass shaped, in the order it shaped them, for the drawing pass to draw as they are
    // rather than shape them again: both passes make the same calls, and shaping is half the cost of a page.
    struct Shaped {
        PangoLayout *layout;
        TextStyle style;
    };
    std::vector<Shaped> shaped;
    std::size_t shapedTaken = 0;
    std::size_t shapedBytes = 0;
    // The counting pass's layouts, its table cells' among them, for the drawing pass.
    std::unique_ptr<void, void (*)(void *)> counted{nullptr, nullptr};

    ~State() { dropShaped(); }
    State() = default;
    State(const State &) = delete;
    State &operator=(const State &) = delete;

    void dropShaped() {
        counted.reset();
        for (const Shaped &kept : shaped)
            g_object_unref(kept.layout);
        shaped.clear();
        shapedTaken = 0;
        shapedBytes = 0;
    }
    void dropCairo() {
        dropShaped();
        if (cr)
            cairo_destroy(cr);
        if (surface)
            cairo_surface_destroy(surface);
        cr = nullptr;
        surface = nullptr;
    }
    void dropFile() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        const SignalsHeld held;
        if (!temporaryPath.empty())
            ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
        unfinishedKnown = 0;
    }
};

namespace {

cairo_status_t writeToFile(void *closure, const unsigned char *data, unsigned int length) {
    auto &state = *static_cast<PdfDocument::State *>(closure);
    // write may take fewer bytes than it was offered, so the loop goes on from where it stopped:
    // of 10,000 bytes with 4,096 taken, the next turn offers the remaining 5,904.
    while (length > 0) {
        const ssize_t written = ::write(state.fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a failure too; going round again without progress could last for
        // ever. The flag lets finish see the failure beside cairo's own status.
        if (written <= 0) {
            state.writeFailed = true;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += written;
        length -= static_cast<unsigned int>(written);
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

PdfDocument::PdfDocument(const std::string &path, const std::string &title, const std::string &creator, Paper paper)
    : m_state(std::make_unique<State>()) {
    m_state->pageHeight = paper == Paper::Letter ? PdfFlow::letterHeight : PdfFlow::a4Height;
    m_state->path = path;
    std::string pattern = path + ".XXXXXX";
    if (pattern.size() >= sizeof unfinishedPath)
        throw AppError("Unable to create file \"" + path + "\"");
    {
        const SignalsHeld held;
        m_state->fd = ::mkstemp(pattern.data());
        if (m_state->fd < 0)
            throw AppError("Unable to create file \"" + path + "\"");
        m_state->temporaryPath = pattern;
        std::memcpy(unfinishedPath, pattern.c_str(), pattern.size() + 1);
        unfinishedKnown = 1;
    }
    // The report gets the permissions any file the programs save gets, not mkstemp's owner-only ones.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(m_state->fd, 0666 & ~mask);

    m_state->surface = cairo_pdf_surface_create_for_stream(
        &writeToFile, m_state.get(), paper == Paper::Letter ? PdfFlow::letterWidth : PdfFlow::a4Width,
        m_state->pageHeight);
    cairo_pdf_surface_set_metadata(m_state->surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(m_state->surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    m_state->cr = cairo_create(m_state->surface);
}

// Cairo goes first, because destroying an unfinished surface finishes it, and that still writes
// through fd. Without a finish the temporary file is removed here and the target stays as it was.
PdfDocument::~PdfDocument() {
    m_state->dropCairo();
    m_state->dropFile();
}

void PdfDocument::finish(const std::function<void()> &beforeSaving) {
    cairo_destroy(m_state->cr);
    m_state->cr = nullptr;
    cairo_surface_finish(m_state->surface);
    const bool failed = cairo_surface_status(m_state->surface) != CAIRO_STATUS_SUCCESS || m_state->writeFailed;
    m_state->dropCairo();
    const int fd = m_state->fd;
    m_state->fd = -1;
    if (failed || ::fsync(fd) != 0 || ::close(fd) != 0) {
        m_state->dropFile();
        throw AppError("Stream write error");
    }
    if (beforeSaving) {
        try {
            beforeSaving();
        } catch (...) {
            m_state->dropFile();
            throw;
        }
    }
    const SignalsHeld held;
    if (::rename(m_state->temporaryPath.c_str(), m_state->path.c_str()) != 0) {
        m_state->dropFile();
        throw AppError("Stream write error");
    }
    m_state->temporaryPath.clear();
    unfinishedKnown = 0;
}

namespace {

constexpr double headerTop = 24;
constexpr double bodyTop = 56;
// From the bottom of the sheet.
constexpr double footerFromBottom = 34;
// With bodyTop this leaves 739.89 points for text on A4 (56 to 795.89) and 690 on Letter (56 to
// 746).
constexpr double bodyFromBottom = 46;
constexpr double fieldLabelWidth = 112;

// Indexed by the value of TextStyle, so the order must follow the enum. The number of entries also
// sizes the arrays in Layouts.
constexpr std::array<const char *, 8> fontOfStyle = {
    "DejaVu Sans, Liberation Sans, sans-serif Bold 15", // Title
    "DejaVu Sans, Liberation Sans, sans-serif Bold 11", // Heading
    "DejaVu Sans, Liberation Sans, sans-serif 9",       // Body
    "DejaVu Sans, Liberation Sans, sans-serif Bold 9",  // Strong
    "DejaVu Sans, Liberation Sans, sans-serif 7.5",     // Small
    "DejaVu Sans Mono, Liberation Mono, monospace 7.5", // Mono
    "DejaVu Sans, Liberation Sans, sans-serif Bold 7",  // TableHead
    "DejaVu Sans, Liberation Sans, sans-serif 7",       // TableCell
};

// Pango measures in whole units of 1/1024 point at the resolution set in make: 13,824 units are
// 13.5 points.
double points(int pangoUnits) {
    return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// Cuts the fraction off, so a width comes out slightly narrower, not wider: 511.276 points give
// 523,546 units. The -1 that means "no width" to Pango is passed to it directly, not through here.
int pangoUnits(double points) {
    return static_cast<int>(points * PANGO_SCALE);
}

} // namespace

// The shaped texts kept from the counting pass for the drawing pass: past this many bytes of text (some 64 lines of
// table cells on each of a few hundred pages), the rest is shaped again as it is drawn, so that what is kept
// stays small beside the run's rows.
constexpr std::size_t shapedBytesKept = 24u << 20;
// What a shaped text of a few words holds beside its text: its lines, runs and glyphs.
constexpr std::size_t shapedBytesEach = 2048;

struct PdfFlow::Layouts {
    std::array<PangoLayout *, fontOfStyle.size()> byStyle{};
    // 0 until lineHeight has measured the style.
    std::array<double, fontOfStyle.size()> lineHeights{};

    // Table cells whose text comes again (a row's type, its unit, its verdict) are laid out once for their
    // column: shaping is most of the cost of a long table. The first texts of each column are kept, up to a
    // number that bounds the memory; a column whose every text is new (a date, a reading) gains nothing and
    // loses nothing but a lookup.
    static constexpr std::size_t cachedCellsPerColumn = 64;
    struct CellKey {
        std::size_t column;
        TextStyle style;
        int width;
        std::string text;
        bool operator==(const CellKey &) const = default;
    };
    struct CellKeyHash {
        // Style and lines are left out, which is allowed: keys that differ in those alone get the
        // same hash and are told apart by the comparison.
        std::size_t operator()(const CellKey &key) const {
            return std::hash<std::string>()(key.text) ^ (key.column * 0x9E3779B97F4A7C15ULL) ^
                   static_cast<std::size_t>(key.width);
        }
    };
    std::unordered_map<CellKey, PangoLayout *, CellKeyHash> cells;
    std::vector<std::size_t> cachedInColumn;

    // A field's label and its value are laid out alike every time: their layouts are made once, at the first field
    // with a value of each style, rather than for each field (a report may list thousands of findings).
    PangoLayout *fieldLabel = nullptr;
    std::array<PangoLayout *, fontOfStyle.size()> fieldValues{};

    explicit Layouts(cairo_t *cr) {
        for (std::size_t i = 0; i < byStyle.size(); ++i)
            byStyle[i] = make(cr, static_cast<TextStyle>(i));
    }
    ~Layouts() {
        for (PangoLayout *layout : byStyle)
            g_object_unref(layout);
        for (const auto &cell : cells)
            g_object_unref(cell.second);
        if (fieldLabel)
            g_object_unref(fieldLabel);
        for (PangoLayout *layout : fieldValues)
            if (layout)
                g_object_unref(layout);
    }
    Layouts(const Layouts &) = delete;
    Layouts &operator=(const Layouts &) = delete;

    static PangoLayout *make(cairo_t *cr, TextStyle style) {
        PangoLayout *layout = pango_cairo_create_layout(cr);
        // Font sizes are in points, as the page is: one unit of the page is one point, not a pixel at 96 dpi.
        pango_cairo_context_set_resolution(pango_layout_get_context(layout), 72);
        pango_layout_context_changed(layout);
        PangoFontDescription *font = pango_font_description_from_string(fontOfStyle[static_cast<std::size_t>(style)]);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        // A word broken at a line's end is broken without a hyphen: a key, a digest or a card number must not
        // gain a "-" that is not in it.
        PangoAttrList *attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
        return layout;
    }

    PangoLayout *of(TextStyle style) { return byStyle[static_cast<std::size_t>(style)]; }

    // A layout of the style in the style's own context: a text laid out in it is shaped as in the style's layout.
    PangoLayout *fresh(TextStyle style) {
        PangoLayout *model = of(style);
        PangoLayout *layout = pango_layout_new(pango_layout_get_context(model));
        pango_layout_set_font_description(layout, pango_layout_get_font_description(model));
        pango_layout_set_attributes(layout, pango_layout_get_attributes(model));
        return layout;
    }
};

PdfFlow::PdfFlow(PdfDocument &document, PageFurniture furniture, int pageCount)
    : m_document(document), m_furniture(std::move(furniture)), m_pageCount(pageCount) {
    // The drawing pass meets the table cells the counting pass met, in the same order: the cells it laid out
    // once for their column are laid out already.
    if (drawing() && document.m_state->counted)
        m_layouts.reset(static_cast<Layouts *>(document.m_state->counted.release()));
    else
        m_layouts = std::make_unique<Layouts>(document.m_state->cr);
    startPage();
}

PdfFlow::~PdfFlow() {
    if (!drawing() && m_layouts)
        m_document.m_state->counted = {m_layouts.release(),
                                       [](void *layouts) { delete static_cast<Layouts *>(layouts); }};
}

PangoLayout *PdfFlow::keepShaped(TextStyle style, std::string_view text) {
    PdfDocument::State &state = *m_document.m_state;
    if (drawing() || state.shapedBytes + text.size() + shapedBytesEach > shapedBytesKept)
        return nullptr;
    state.shapedBytes += text.size() + shapedBytesEach;
    PangoLayout *layout = m_layouts->fresh(style);
    state.shaped.push_back({layout, style});
    return layout;
}

PangoLayout *PdfFlow::takeShaped(TextStyle style, std::string_view text, int width) {
    PdfDocument::State &state = *m_document.m_state;
    if (!drawing() || state.shapedTaken >= state.shaped.size())
        return nullptr;
    const PdfDocument::State::Shaped &next = state.shaped[state.shapedTaken];
    // The passes make the same calls; should they ever part, the rest is shaped again rather than drawn wrong.
    if (next.style != style || pango_layout_get_width(next.layout) != width ||
        std::string_view(pango_layout_get_text(next.layout)) != text) {
        state.shapedTaken = state.shaped.size();
        return nullptr;
    }
    ++state.shapedTaken;
    return next.layout;
}

// Measured once for each style, on the shared layout, whose text and width are overwritten by it.
double PdfFlow::lineHeight(TextStyle style) {
    double &height = m_layouts->lineHeights[static_cast<std::size_t>(style)];
    if (height == 0) {
        PangoLayout *layout = m_layouts->of(style);
        pango_layout_set_width(layout, -1);
        pango_layout_set_text(layout, "Ag", -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        height = points(logical.height);
    }
    return height;
}

double PdfFlow::textWidthOf(std::string_view text, TextStyle style) {
    PangoLayout *layout = m_layouts->of(style);
    pango_layout_set_width(layout, -1);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return points(logical.width);
}

void PdfFlow::setInk(Ink ink) {
    if (!drawing())
        return;
    cairo_t *cr = m_document.m_state->cr;
    switch (ink) {
    case Ink::Black:
        cairo_set_source_rgb(cr, 0, 0, 0);
        break;
    case Ink::Red:
        cairo_set_source_rgb(cr, 0.65, 0, 0);
        break;
    case Ink::Green:
        cairo_set_source_rgb(cr, 0, 0.4, 0);
        break;
    case Ink::Grey:
        cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
        break;
    }
}

double PdfFlow::room() const {
    return m_document.m_state->pageHeight - bodyFromBottom - m_y;
}

// At bodyTop the page is still empty and another would offer no more room, so a block taller than
// a page does not leave a blank one behind.
void PdfFlow::keepSpace(double height) {
    if (height > room() && m_y > bodyTop)
        newPage();
}

// Page number and height are set before the counting pass turns back, so both passes go through
// the same positions.
void PdfFlow::startPage() {
    ++m_page;
    m_y = bodyTop;
    if (!drawing())
        return;
    cairo_t *cr = m_document.m_state->cr;
    setInk(Ink::Grey);
    PangoLayout *layout = m_layouts->of(TextStyle::Small);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_MIDDLE);
    pango_layout_set_width(layout, pangoUnits(textWidth));
    pango_layout_set_text(layout, m_furniture.header.c_str(), -1);
    cairo_move_to(cr, margin, headerTop);
    pango_cairo_show_layout(cr, layout);

    const double footerTop = m_document.m_state->pageHeight - footerFromBottom;
    const std::string pageText = fill(tr("page %1 of %2"), {std::to_string(m_page), std::to_string(m_pageCount)});
    // Measuring leaves the page text in the layout.
    const double pageTextWidth = textWidthOf(pageText, TextStyle::Small);
    cairo_move_to(cr, margin + textWidth - pageTextWidth, footerTop);
    pango_cairo_show_layout(cr, layout);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // The footer gets what the page number leaves, less a gap of 12: a page text 50 points wide
    // starts at 503.276 and leaves 449.276 for the footer.
    pango_layout_set_width(layout, pangoUnits(textWidth - pageTextWidth - 12));
    pango_layout_set_text(layout, m_furniture.footer.c_str(), -1);
    cairo_move_to(cr, margin, footerTop);
    pango_cairo_show_layout(cr, layout);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);

    cairo_set_line_width(cr, 0.5);
    cairo_move_to(cr, margin, bodyTop - 14);
    cairo_line_to(cr, margin + textWidth, bodyTop - 14);
    cairo_move_to(cr, margin, footerTop - 4);
    cairo_line_to(cr, margin + textWidth, footerTop - 4);
    cairo_stroke(cr);
    setInk(Ink::Black);
}

// The callbacks run in the counting pass too, because a repeated heading takes height there as
// well. m_pageEnd comes before the page is shown; if it throws, no further page is begun.
void PdfFlow::newPage() {
    if (m_pageEnd)
        m_pageEnd();
    if (drawing())
        cairo_show_page(m_document.m_state->cr);
    startPage();
    if (m_repeat) {
        // A heading repeated on the new page must not start yet another one.
        const std::function<void()> repeat = std::move(m_repeat);
        // A moved-from std::function may still hold something, so it is emptied explicitly for the
        // test in a nested newPage.
        m_repeat = nullptr;
        repeat();
        m_repeat = repeat;
    }
}

int PdfFlow::finish() {
    if (drawing())
        cairo_show_page(m_document.m_state->cr);
    return m_page;
}

void PdfFlow::paragraph(std::string_view text, TextStyle style, double spaceBefore, double indent) {
    if (m_y > bodyTop)
        m_y += spaceBefore;
    const int width = pangoUnits(textWidth - indent);
    PangoLayout *layout = takeShaped(style, text, width);
    if (!layout) {
        layout = keepShaped(style, text);
        if (!layout)
            layout = m_layouts->of(style);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(layout, width);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const double height = points(logical.height);
    if (height <= m_document.m_state->pageHeight - bodyFromBottom - bodyTop)
        keepSpace(height);
    cairo_t *cr = m_document.m_state->cr;
    if (height <= room()) {
        if (drawing()) {
            cairo_move_to(cr, margin + indent, m_y);
            pango_cairo_show_layout(cr, layout);
        }
        m_y += height;
        return;
    }
    // Longer than a page: line by line, breaking the page between lines.
    PangoLayoutIter *lines = pango_layout_get_iter(layout);
    do {
        PangoRectangle line;
        pango_layout_iter_get_line_extents(lines, nullptr, &line);
        const double lineHeight = points(line.height);
        if (lineHeight > room())
            newPage();
        if (drawing()) {
            const double baseline = points(pango_layout_iter_get_baseline(lines) - line.y);
            cairo_move_to(cr, margin + indent + points(line.x), m_y + baseline);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(lines));
        }
        m_y += lineHeight;
    } while (pango_layout_iter_next_line(lines));
    pango_layout_iter_free(lines);
}

void PdfFlow::field(std::string_view label, std::string_view value, TextStyle valueStyle) {
    cairo_t *cr = m_document.m_state->cr;
    const int labelWidth = pangoUnits(fieldLabelWidth - 8);
    PangoLayout *labelLayout = takeShaped(TextStyle::Strong, label, labelWidth);
    if (!labelLayout) {
        labelLayout = keepShaped(TextStyle::Strong, label);
        if (!labelLayout) {
            if (!m_layouts->fieldLabel)
                m_layouts->fieldLabel = Layouts::make(cr, TextStyle::Strong);
            labelLayout = m_layouts->fieldLabel;
        }
        pango_layout_set_width(labelLayout, labelWidth);
        pango_layout_set_wrap(labelLayout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(labelLayout, label.data(), static_cast<int>(label.size()));
    }
    const int valueWidth = pangoUnits(textWidth - fieldLabelWidth);
    PangoLayout *valueLayout = takeShaped(valueStyle, value, valueWidth);
    if (!valueLayout) {
        valueLayout = keepShaped(valueStyle, value);
        if (!valueLayout) {
            PangoLayout *&shared = m_layouts->fieldValues[static_cast<std::size_t>(valueStyle)];
            if (!shared)
                shared = Layouts::make(cr, valueStyle);
            valueLayout = shared;
        }
        pango_layout_set_width(valueLayout, valueWidth);
        pango_layout_set_wrap(valueLayout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(valueLayout, value.data(), static_cast<int>(value.size()));
    }
    PangoRectangle labelExtent;
    PangoRectangle valueExtent;
    pango_layout_get_extents(labelLayout, nullptr, &labelExtent);
    pango_layout_get_extents(valueLayout, nullptr, &valueExtent);
    const double height = std::max(points(labelExtent.height), points(valueExtent.height)) + 2;
    keepSpace(height);
    if (drawing()) {
        cairo_move_to(cr, margin, m_y);
        pango_cairo_show_layout(cr, labelLayout);
        cairo_move_to(cr, margin + fieldLabelWidth, m_y);
        pango_cairo_show_layout(cr, valueLayout);
    }
    m_y += height;
}

namespace {

// A row grows to hold its cells whole, up to this many lines: past them (a cell of a few hundred bytes without a
// blank in a narrow column) the cell is cut with "…" rather than a row taking a page.
constexpr int maxCellLines = 12;

void setCellText(PangoLayout *layout, const std::string &text, int width) {
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -1);
    pango_layout_set_width(layout, width);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
}

} // namespace

int PdfFlow::tableRow(std::span<const std::string> cells, std::span<const double> widths, TextStyle style, int lines) {
    // Each cell laid out at its width, unbounded, to learn the lines it needs; cells whose layout is not kept
    // share the style's layout and are laid out again as they are drawn.
    const std::size_t count = std::min(cells.size(), widths.size());
    std::vector<PangoLayout *> kept(count, nullptr);
    int needed = std::max(1, lines);
    for (std::size_t i = 0; i < count; ++i) {
        const int width = pangoUnits(widths[i] - 4);
        Layouts::CellKey key{i, style, width, cells[i]};
        PangoLayout *layout = nullptr;
        if (const auto cached = m_layouts->cells.find(key); cached != m_layouts->cells.end()) {
            layout = cached->second;
        } else {
            if (m_layouts->cachedInColumn.size() <= i)
                m_layouts->cachedInColumn.resize(i + 1);
            if (m_layouts->cachedInColumn[i] < Layouts::cachedCellsPerColumn) {
                ++m_layouts->cachedInColumn[i];
                layout = Layouts::make(m_document.m_state->cr, style);
                setCellText(layout, cells[i], width);
                m_layouts->cells.emplace(std::move(key), layout);
            } else if (layout = takeShaped(style, cells[i], width); !layout) {
                layout = keepShaped(style, cells[i]);
                if (!layout)
                    layout = m_layouts->of(style);
                setCellText(layout, cells[i], width);
            }
        }
        if (layout != m_layouts->of(style))
            kept[i] = layout;
        needed = std::max(needed, pango_layout_get_line_count(layout));
    }
    needed = std::min(needed, maxCellLines);
    const double height = needed * lineHeight(style) + 1;
    if (height > room())
        newPage();
    if (drawing()) {
        cairo_t *cr = m_document.m_state->cr;
        PangoLayout *shared = m_layouts->of(style);
        double x = margin;
        for (std::size_t i = 0; i < count; ++i) {
            PangoLayout *layout = kept[i];
            if (layout == nullptr) {
                layout = shared;
                setCellText(layout, cells[i], pangoUnits(widths[i] - 4));
            }
            const bool cut = pango_layout_get_line_count(layout) > needed;
            if (cut) {
                // Only past the row's bound; the kept layout is laid out whole again for its next row.
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
                pango_layout_set_height(layout, -needed);
            }
            cairo_move_to(cr, x, m_y);
            pango_cairo_show_layout(cr, layout);
            if (cut) {
                pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
                pango_layout_set_height(layout, -1);
            }
            x += widths[i];
        }
        pango_layout_set_ellipsize(shared, PANGO_ELLIPSIZE_NONE);
        pango_layout_set_height(shared, -1);
    }
    m_y += height;
    return needed;
}

} // namespace logcheck
