// What the Win32 platform's own tests take from the platform contract's
// Windows fixture (windows_contract.cpp), beside platform_contract.h.
#pragma once

#include <string>

#include <windows.h>

#include "tests/platform_contract.h"

// `text`, in the ANSI code page, as UTF-16.
std::wstring wide(const std::string &text);

// Removes `path` and everything below it, links as links, read-only
// entries too.
void remove_tree(const std::wstring &path);

// The host's form of a moment.
FILETIME file_time_of(const contract_moment &m);
