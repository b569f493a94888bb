// The guess, from the walk's rule in platform.h, of what the walk will
// search next: which subdirectories of a listed directory it searches,
// in what order, and whether a search it opens is one of them. Pure: a
// platform that prepares listings ahead of the walk asks it, and a wrong
// guess only costs time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Whether the walk searches the entry `name` (of `name_length` bytes and
// attribute `attribute`) of a directory whose search's directory part,
// "DIRECTORY\", is `parent_length` bytes: one it enters, whose name is one
// component of a DOS path, and whose pattern "DIRECTORY\NAME\*.*" fits.
bool walk_searches_child(std::size_t parent_length, const char *name, std::size_t name_length,
                         std::uint8_t attribute);

// Whether a search of `pattern`, whose directory part is its first
// `directory_length` bytes, is the one the walk gives a child of the
// directory whose directory part is the first `parent_length` bytes of it:
// its name then in `*name` and `*length`. False for any other search.
bool predicted_child(const char *pattern, std::size_t directory_length, std::size_t parent_length,
                     const char **name, std::size_t *length);

// A directory's place in the walk: the index of each of its ancestors'
// entries on the way down to it, itself last. Whether `a` comes after `b`.
bool later_in_walk(const std::vector<std::uint32_t> &a, const std::vector<std::uint32_t> &b);
