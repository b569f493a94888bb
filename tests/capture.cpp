#include "tests/capture.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"

run_result run_program(std::initializer_list<const char *> arguments)
{
    std::vector<const char *> argv{"morvelis"};
    argv.insert(argv.end(), arguments);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = morvelis_main(static_cast<int>(argv.size()), argv.data());
    std::string errors = testing::internal::GetCapturedStderr();
    std::string output = testing::internal::GetCapturedStdout();

    std::size_t first = output.find('\n');
    std::size_t second = first == std::string::npos ? first : output.find('\n', first + 1);
    EXPECT_NE(second, std::string::npos) << "no banner in: " << output;
    EXPECT_EQ(output.substr(first + 1, second - first),
              "*** MORVELIS - Ulsa Report based on Date, Version TANKO1.2 ***\n");
    return {second == std::string::npos ? output : output.substr(second + 1), status, errors};
}

std::string padded(const std::string &text)
{
    std::string line = text;
    if (line.size() < 78)
        line.append(78 - line.size(), ' ');
    return line + "\n";
}
