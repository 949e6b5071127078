// Readable test names for the rows of a parameter table, so that ctest lists each row by
// what it tests rather than by a dump of its bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

// The row's number, then the letters and digits of a text that tells the row, each run
// of anything else as one '_': "C:\DOS\*.COM" in row 3 is "3_C_DOS_COM".
inline std::string case_name(std::size_t index, const char *text) {
    std::string name = std::to_string(index);
    bool gap = true;
    for (const char *p = text != nullptr ? text : "null"; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80 && std::isalnum(c)) {
            if (gap) {
                name += '_';
            }
            name += static_cast<char>(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name;
}

// A name generator that names each row by one of its text members.
template <auto member> struct NamedBy {
    template <class Row> std::string operator()(const testing::TestParamInfo<Row> &info) const {
        return case_name(info.index, info.param.*member);
    }
};
