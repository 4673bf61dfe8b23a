// The SQL layer writes its diagnostics as single lines on the standard output stream.
#pragma once

#include <iostream>
#include <string>

inline void sqlLog(const std::string& line) {
    std::cout << line << std::endl;
}
