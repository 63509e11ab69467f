#pragma once

#include "evidence/Paper.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

typedef struct _PangoLayout PangoLayout;

namespace logcheck {

// Text set on A4 or Letter pages from top to bottom, laid out by Pango and drawn by cairo into a PDF with its fonts
// embedded. A document is laid out twice with the same calls: the first pass only breaks the pages, so
// that the second, which draws, can write "page N of M" on every page. The texts the first pass shapes are kept,
// up to a bound, and drawn by the second as they are.

enum class TextStyle { Title, Heading, Body, Strong, Small, Mono, TableHead, TableCell };

// What every page carries besides its text.
struct PageFurniture {
    std::string header; // at the top, on every page
    std::string footer; // at the bottom left, before "page N of M" at the right
};

// The PDF file being written: written to a temporary file beside the target and moved onto it only when it
// is complete, so that a failed report never leaves half a file or destroys an earlier one.
class PdfDocument {
public:
    // Errors: "Unable to create file" with the quoted name.
    PdfDocument(const std::string &path, const std::string &title, const std::string &creator, Paper paper = Paper::A4);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Ends the last page and puts the file in place. Errors: "Stream write error". beforeSaving, when given, is
    // called once the whole file is written, before it is put in place: what it throws leaves no file behind.
    void finish(const std::function<void()> &beforeSaving = {});

    struct State;

private:
    friend class PdfFlow;
    std::unique_ptr<State> m_state;
};

// For a handler of the signals that end a program (SIGINT, SIGTERM, SIGHUP): removes the temporary file of a
// report being written, if there is one. Safe to call in a signal handler; one report at a time is tracked.
void removeUnfinishedPdf() noexcept;

class PdfFlow {
public:
    // pageCount 0: the counting pass, which draws nothing; otherwise the pages the counting pass found.
    PdfFlow(PdfDocument &document, PageFurniture furniture, int pageCount);
    ~PdfFlow();
    PdfFlow(const PdfFlow &) = delete;
    PdfFlow &operator=(const PdfFlow &) = delete;

    // In points.
    static constexpr double a4Width = 595.276;
    static constexpr double a4Height = 841.89;
    static constexpr double letterWidth = 612;
    static constexpr double letterHeight = 792;
    static constexpr double margin = 42;
    static constexpr double textWidth = a4Width - 2 * margin;

    // Wrapped to the text width; a paragraph that fits on a page is never split, a longer one is split
    // between lines. indent moves it right.
    void paragraph(std::string_view text, TextStyle style, double spaceBefore = 0, double indent = 0);
    // A label and its wrapped value beside it, kept together.
    void field(std::string_view label, std::string_view value, TextStyle valueStyle = TextStyle::Body);
    // One row of cells at the given widths, at least lines high and as high as its cells need: a cell wraps
    // between its words (inside a word only where the word is wider than its column) and is cut short with "…"
    // only past a bound of lines. The counting pass must be given the same cells as the drawing pass, since
    // they decide the row's height. Returns the row's lines.
    int tableRow(std::span<const std::string> cells, std::span<const double> widths, TextStyle style, int lines = 1);
    // The widest of one line of text in the style, in points.
    double textWidthOf(std::string_view text, TextStyle style);
    // Starts a new page unless height is left on this one.
    void keepSpace(double height);
    double lineHeight(TextStyle style);
    // Called as each page but the last is ended, before the next is begun; it may throw to stop the document.
    void onPageEnd(std::function<void()> pageEnd) { m_pageEnd = std::move(pageEnd); }
    // Called at the top of each page that follows, to repeat a table's heading; empty for nothing.
    void onNewPage(std::function<void()> repeat) { m_repeat = std::move(repeat); }
    // The colour of the text that follows: black, or a dark red or green that still reads in grey.
    enum class Ink { Black, Red, Green, Grey };
    void setInk(Ink ink);

    bool drawing() const { return m_pageCount > 0; }
    // Pages so far, the current one included.
    int pages() const { return m_page; }
    // Ends the last page; the pages in all.
    int finish();

private:
    struct Layouts;

    void startPage();
    void newPage();
    // The counting pass: a new layout of the style for the text, kept for the drawing pass, or null once enough
    // is kept. The drawing pass: the layout kept for the same call, or null.
    PangoLayout *keepShaped(TextStyle style, std::string_view text);
    PangoLayout *takeShaped(TextStyle style, std::string_view text, int width);
    double room() const;

    PdfDocument &m_document;
    PageFurniture m_furniture;
    int m_pageCount;
    int m_page = 0;
    double m_y = 0;
    std::function<void()> m_repeat;
    std::function<void()> m_pageEnd;
    std::unique_ptr<Layouts> m_layouts;
};

} // namespace logcheck
