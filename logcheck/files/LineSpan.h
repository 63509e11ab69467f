#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace logcheck {

// Lines to read, without owning them: a LineStore's packed bytes, or a list of strings (as tests and small
// callers hold them). Like a string_view it is passed by value and must not outlive what it looks at.
class LineSpan {
public:
    class iterator;

    LineSpan() = default;
    LineSpan(const std::vector<std::string> &lines) : m_strings(lines.data()), m_size(lines.size()) {}

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    std::string_view operator[](std::size_t i) const {
        if (m_strings != nullptr)
            return m_strings[i];
        const std::uint32_t start = i == 0 ? 0 : m_ends[i - 1];
        return {m_bytes + start, m_ends[i] - start};
    }
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[m_size - 1]; }

    iterator begin() const;
    iterator end() const;

private:
    friend class LineStore;

    // Packed lines: line i runs from the end of line i - 1 (from the first byte for line 0) to ends[i].
    LineSpan(const char *bytes, const std::uint32_t *ends, std::size_t size)
        : m_bytes(bytes), m_ends(ends), m_size(size) {}

    const std::string *m_strings = nullptr;
    const char *m_bytes = nullptr;
    const std::uint32_t *m_ends = nullptr;
    std::size_t m_size = 0;
};

// An iterator holds its own copy of the span, so it stays valid when the span it came from goes.
class LineSpan::iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using reference = std::string_view;
    // The line is made on the fly, so -> hands out a copy of it.
    struct pointer {
        std::string_view line;
        const std::string_view *operator->() const { return &line; }
    };

    iterator() = default;
    iterator(const LineSpan &lines, std::size_t index) : m_lines(lines), m_index(index) {}

    std::string_view operator*() const { return m_lines[m_index]; }
    pointer operator->() const { return {**this}; }
    std::string_view operator[](difference_type n) const { return m_lines[offset(n)]; }

    iterator &operator++() { return *this += 1; }
    iterator operator++(int) {
        iterator before = *this;
        ++*this;
        return before;
    }
    iterator &operator--() { return *this -= 1; }
    iterator operator--(int) {
        iterator before = *this;
        --*this;
        return before;
    }
    iterator &operator+=(difference_type n) {
        m_index = offset(n);
        return *this;
    }
    iterator &operator-=(difference_type n) { return *this += -n; }
    friend iterator operator+(iterator it, difference_type n) { return it += n; }
    friend iterator operator+(difference_type n, iterator it) { return it += n; }
    friend iterator operator-(iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const iterator &a, const iterator &b) {
        return static_cast<difference_type>(a.m_index) - static_cast<difference_type>(b.m_index);
    }
    friend bool operator==(const iterator &a, const iterator &b) { return a.m_index == b.m_index; }
    friend auto operator<=>(const iterator &a, const iterator &b) { return a.m_index <=> b.m_index; }

private:
    std::size_t offset(difference_type n) const {
        return static_cast<std::size_t>(static_cast<difference_type>(m_index) + n);
    }

    LineSpan m_lines;
    std::size_t m_index = 0;
};

inline LineSpan::iterator LineSpan::begin() const {
    return {*this, 0};
}

inline LineSpan::iterator LineSpan::end() const {
    return {*this, m_size};
}

} // namespace logcheck
