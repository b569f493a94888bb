/*
 * Runs morvelis_main inside the test process with both output streams captured, then checks the
 * second banner line and strips the banner, so that tests compare only what follows it.
 */
#include "tests/capture.h"

#include "app/app.h"
#include "report/report.h"

run_result run_whole(int argc, const char *const *argv)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = morvelis_main(argc, argv);
    std::string errors = testing::internal::GetCapturedStderr();
    std::string output = testing::internal::GetCapturedStdout();
    return {output, status, errors};
}

run_result run_program(const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv{"morvelis"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // The closing null is not counted: one user argument makes three entries and an argc of 2.
    run_result result = run_whole(static_cast<int>(argv.size() - 1), argv.data());

    const std::string &output = result.output;
    // With no newline at all, first + 1 wraps to 0 and the substr below yields an empty text
    // instead of throwing.
    std::size_t first = output.find('\n');
    std::size_t second = first == std::string::npos ? first : output.find('\n', first + 1);
    EXPECT_NE(second, std::string::npos) << "no banner in: " << output;
    EXPECT_EQ(output.substr(first + 1, second - first),
              "*** MORVELIS - Ulsa Report based on Date, Version TANKO1.2 ***\n");
    if (second != std::string::npos)
        result.output.erase(0, second + 1);
    return result;
}

std::string flushed_line() { return printed_by(flush_report_line); }
