// Names the rows of a table-driven test after the `name` field of their case.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

template <typename Case>
std::string caseName(const testing::TestParamInfo<Case>& row) {
    return std::string(row.param.name);
}

}  // namespace testing_support
