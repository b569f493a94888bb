// The platform contract's fixture on the POSIX platform: a temporary
// directory on drive C:, the host's root, with times read in UTC. The
// platform's own tests start from the same directory.
#include "tests/platform_contract.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/posix_fixture.h"

// Gives each case a fresh temporary directory and turns the contract's '\' paths into host paths
// below it. contract_set_up fills the shared saved_cwd and root; host() and contract_path build on
// root, so the functions that use them belong between set-up and contract_tear_down, which returns
// to the saved directory, deletes the tree and resets both.
const bool contract_sorted = true;
const bool contract_case_apart = true;

namespace {

int saved_cwd = -1;
std::string root;  // host path, no trailing '/'

std::string host(const std::string &relative)
{
    std::string path = root + "/" + relative;
    for (char &c : path)
        c = c == '\\' ? '/' : c;
    return path;
}

}  // namespace

// Days from civil, after Howard Hinnant's algorithm.
std::time_t utc(int year, int month, int day, int hour, int minute, int second)
{
    // The year counts from March, which puts a leap day at its very end: January and February
    // belong to the year before.
    int y = month <= 2 ? year - 1 : year;
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
    // 719468 gives day 0.
    long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    return static_cast<std::time_t>(days * 86400 + hour * 3600 + minute * 60 + second);
}

void contract_set_up()
{
    setenv("TZ", "UTC", 1);
    tzset();
    saved_cwd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(saved_cwd, 0);
    const char *tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    std::string templ = base + "/morvelis-contract-XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    // mkdtemp writes the chosen name over the X's, so it needs a writable, terminated buffer.
    buffer.push_back('\0');
    ASSERT_NE(mkdtemp(buffer.data()), nullptr) << std::strerror(errno);
    char real[PATH_MAX];
    // Links in the temporary path are resolved here, so root agrees with what the host reports as
    // the working directory.
    ASSERT_NE(realpath(buffer.data(), real), nullptr);
    root = real;
}

void contract_tear_down()
{
    if (saved_cwd >= 0) {
        EXPECT_EQ(fchdir(saved_cwd), 0);
        close(saved_cwd);
        saved_cwd = -1;
    }
    if (!root.empty()) {
        // Cases may take permissions away from their directories; rm could not empty those without
        // the chmod first.
        std::string command = "chmod -R u+rwx '" + root + "' && rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        root.clear();
    }
    setenv("TZ", "UTC", 1);
    tzset();
}

std::string contract_path(const std::string &relative)
{
    std::string dos = "C:";
    for (char c : root)
        dos += c == '/' ? '\\' : c;
    return relative.empty() ? dos : dos + "\\" + relative;
}

bool contract_file(const std::string &relative, std::int64_t size, const contract_moment &written)
{
    int fd = open(host(relative).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << relative << ": " << std::strerror(errno);
    if (fd < 0)
        return false;
    bool sized = size == 0 || ftruncate(fd, static_cast<off_t>(size)) == 0;
    close(fd);
    std::time_t moment = utc(written.year, written.month, written.day, written.hour, written.minute, written.second);
    timespec times[2] = {{moment, 0}, {moment, 0}};
    struct stat status;
    // A file system may accept a moment and store another, so the time and size are read back
    // before the file counts as held.
    bool held = sized && utimensat(AT_FDCWD, host(relative).c_str(), times, 0) == 0 &&
                stat(host(relative).c_str(), &status) == 0 && status.st_mtime == moment &&
                status.st_size == size;
    // A file that is not held must go, or it would turn up in the listings of a case that leaves
    // it out.
    if (!held)
        unlink(host(relative).c_str());
    return held;
}

bool contract_read_only_file(const std::string &relative)
{
    return contract_file(relative) && chmod(host(relative).c_str(), 0444) == 0;
}

void contract_directory(const std::string &relative)
{
    ASSERT_EQ(mkdir(host(relative).c_str(), 0755), 0) << relative << ": " << std::strerror(errno);
}

bool contract_link(const std::string &relative, const std::string &target)
{
    return symlink(target.c_str(), host(relative).c_str()) == 0;
}

void contract_enter(const std::string &path)
{
    ASSERT_EQ(path.compare(0, 2, "C:"), 0) << path;
    std::string host_path = path.substr(2);
    for (char &c : host_path)
        c = c == '\\' ? '/' : c;
    // A bare "C:" leaves an empty path, which chdir refuses; it stands for the host root here.
    ASSERT_EQ(chdir(host_path.empty() ? "/" : host_path.c_str()), 0) << path;
}

char contract_missing_drive() { return 'D'; }
