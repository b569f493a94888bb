// Reading one host directory: the kind the host lists with each name is
// the guess the read-ahead queues subdirectories by, and the status read
// afterwards has the last word.
#include "platform/posix/directory_read.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

entries_block block;  // too big for a small stack

std::map<std::string, int> attributes_of(const listing_buffer &entries)
{
    std::map<std::string, int> found;
    for (std::size_t i = 0; i < entries.size(); ++i)
        found[entries.name(i)] = entries.at(i).attribute;
    return found;
}

}  // namespace

TEST(directory_read, names_are_guessed_by_the_kind_listed_until_their_status_says)
{
    char templ[] = "/tmp/morvelis-directory-read-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr) << std::strerror(errno);
    std::string root = templ;
    ASSERT_EQ(mkdir((root + "/SUB").c_str(), 0755), 0);
    int file = open((root + "/FILE").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    close(file);
    ASSERT_EQ(symlink("SUB", (root + "/LINK").c_str()), 0);

    directory_handle directory;
    directory.fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(directory.fd, 0);
    listing_buffer entries;
    bool kinds_known = true;
    int error = 0;
    names_read step;
    do
        step = read_some_names(directory, "*.*", false, entries, block, &kinds_known, &error);
    while (step == names_read::more);
    ASSERT_EQ(step, names_read::end) << std::strerror(error);
    entries.sort();

    const std::map<std::string, int> guessed = {
        {".", attr_directory}, {"..", attr_directory}, {"FILE", 0}, {"LINK", 0}, {"SUB", attr_directory}};
    if (kinds_known) {
        EXPECT_EQ(attributes_of(entries), guessed);
    } else {
        // No kinds from this host or file system: nothing is guessed.
        for (const auto &[name, attribute] : attributes_of(entries))
            EXPECT_EQ(attribute, 0) << name;
    }

    // A link to a directory is listed as a link, and its status, links
    // not followed, is no directory's either.
    read_status(directory.fd, entries, 0, entries.size());
    entries.remove_unset_and(0);
    const std::map<std::string, int> status = {{".", attr_directory},
                                               {"..", attr_directory},
                                               {"FILE", attr_archive},
                                               {"LINK", attr_archive},
                                               {"SUB", attr_directory}};
    EXPECT_EQ(attributes_of(entries), status);
    EXPECT_EQ(entries.error(), 0);
    close_directory(directory);
    EXPECT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}
