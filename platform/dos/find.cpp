// Find First / Find Next on MS-DOS itself (int 21h, 4Eh and 4Fh): the
// entries of the directory in its own order, as DOS matches them. Each open
// search has a disk transfer area of its own, which DOS keeps the search's
// state in; it is made current (1Ah) before every 4Eh and 4Fh, so that an
// inner level's search never disturbs an outer one's.
#include <cstring>

#include "platform/dos/dos_error.h"
#include "platform/dos/int21.h"
#include "platform/platform.h"

namespace {

// The layout DOS fills in.
constexpr int area_size = 43;
constexpr int attribute_at = 21;
constexpr int time_at = 22;
constexpr int date_at = 24;
constexpr int size_at = 26;
constexpr int name_at = 30;
constexpr int name_length = 13;
static_assert(entry_name_size >= name_length, "a record holds an 8.3 name and its terminator");

// One area per level of the walk that has a search open. A path of 80
// characters holds at most 38 levels below a root ("A:\" and "X\" for each
// one, "*.*" after the last).
constexpr int most_open_searches = 40;
std::uint8_t areas[most_open_searches][area_size];
bool in_use[most_open_searches];

void set_area(int slot)
{
    dos_registers registers{0x1A00, 0, 0, offset_of(areas[slot]), 0, 0};
    call_dos(&registers);
}

std::uint16_t word_at(const std::uint8_t *area, int at)
{
    return static_cast<std::uint16_t>(area[at] | area[at + 1] << 8);
}

void hand_out(int slot, search_record *record)
{
    const std::uint8_t *area = areas[slot];
    record->attribute = area[attribute_at];
    record->time = word_at(area, time_at);
    record->date = word_at(area, date_at);
    record->size = static_cast<std::int64_t>(static_cast<std::uint32_t>(word_at(area, size_at)) |
                                             static_cast<std::uint32_t>(word_at(area, size_at + 2)) << 16);
    int i = 0;
    for (; i < name_length - 1 && area[name_at + i] != 0; ++i)
        record->name[i] = static_cast<char>(area[name_at + i]);
    for (; i < static_cast<int>(entry_name_size); ++i)
        record->name[i] = '\0';
}

void end_search(search_record *record, int error)
{
    if (record->handle > 0)
        in_use[record->handle - 1] = false;
    record->handle = 0;
    record->error = search_end_error(error);
}

}  // namespace

bool find_first(const char *pattern, std::uint8_t mask, search_record *record)
{
    record->handle = 0;
    record->error = 0;
    int slot = 0;
    while (slot < most_open_searches && in_use[slot])
        ++slot;
    if (slot == most_open_searches) {
        record->error = dos_too_many_open_files;
        return false;
    }
    set_area(slot);
    dos_registers registers{0x4E00, 0, mask, offset_of(pattern), 0, 0};
    if (!call_dos(&registers)) {
        end_search(record, registers.ax);
        return false;
    }
    in_use[slot] = true;
    record->handle = slot + 1;
    hand_out(slot, record);
    return true;
}

bool find_next(search_record *record)
{
    if (record->handle <= 0 || record->handle > most_open_searches) {
        record->handle = 0;
        record->error = 0;
        return false;
    }
    int slot = record->handle - 1;
    set_area(slot);
    dos_registers registers{0x4F00, 0, 0, 0, 0, 0};
    if (!call_dos(&registers)) {
        end_search(record, registers.ax);
        return false;
    }
    hand_out(slot, record);
    return true;
}

void find_close(search_record *record) { end_search(record, 0); }

// DOS has no threads: nothing runs beside the walk.
void end_searches() {}

void search_error_text(int error, char *out, std::size_t size) { dos_error_text(error, out, size); }

// DOS names are in the machine's code page.
bool names_are_utf8() { return false; }
