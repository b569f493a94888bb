# The DOS programs: each linked as an ELF image at offset 100h and cut to
# the bare .COM file that DOS loads (objcopy -O binary), 8.3 names.
find_program(MORVELIS_OBJCOPY objcopy REQUIRED)

# $1 the target, $2 the .COM file's name.
function(morvelis_dos_program target com_name)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${com_name} SUFFIX .elf)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${MORVELIS_OBJCOPY} -O binary $<TARGET_FILE:${target}> ${PROJECT_BINARY_DIR}/${com_name}.COM
    COMMENT "Making ${com_name}.COM"
    VERBATIM)
endfunction()

target_link_libraries(morvelis-us PRIVATE morvelis_dos_stack_quiet)
target_link_libraries(morvelis-eu PRIVATE morvelis_dos_stack_quiet)
morvelis_dos_program(morvelis-us MORV-US)
morvelis_dos_program(morvelis-eu MORV-EU)

# For the tests: the month-first program that tells on standard error how
# deep its stack went.
add_executable(morvelis-stack app/main.cpp)
target_link_libraries(morvelis-stack PRIVATE morvelis_logic_us morvelis_platform_host morvelis_dos_stack_told)
morvelis_dos_program(morvelis-stack MORVSTK)
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/dos ${PROJECT_BINARY_DIR}/tests-dos)
