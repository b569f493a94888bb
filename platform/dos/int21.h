// Calling the MS-DOS services (interrupt 21h) from the program's real-mode
// code. g++ -m16 keeps CS, DS, ES and SS equal to the .COM program's one
// segment; none of the services used here changes a segment register.
#pragma once

#include <cstdint>

struct dos_registers {
    std::uint16_t ax;
    std::uint16_t bx;
    std::uint16_t cx;
    std::uint16_t dx;
    std::uint16_t si;
    std::uint16_t di;
};

// Calls int 21h with `registers` and leaves in them what DOS returns.
// True when DOS clears the carry flag (success); on failure AX holds the
// DOS error code.
inline bool call_dos(dos_registers *registers)
{
    bool carry;
    asm volatile("int $0x21"
                 : "+a"(registers->ax), "+b"(registers->bx), "+c"(registers->cx),
                   "+d"(registers->dx), "+S"(registers->si), "+D"(registers->di), "=@ccc"(carry)
                 :
                 : "memory");
    return !carry;
}

// The offset of `data` in the program's segment, as DOS takes a pointer in
// DS:DX or DS:SI.
inline std::uint16_t offset_of(const void *data)
{
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

// The program's own segment, which its PSP begins.
inline std::uint16_t program_segment()
{
    std::uint16_t segment;
    asm("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// One byte of another segment (the environment block), read through FS,
// which the compiled code never uses.
inline std::uint8_t peek_far(std::uint16_t segment, std::uint16_t offset)
{
    std::uint8_t value;
    std::uint32_t address = offset;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "r"(address));
    return value;
}
