# Writes a text file in DOS form: CR LF line ends, and only the printable
# ASCII that every DOS code page shows alike.
#   cmake -DINPUT=docs/dos.md -DOUTPUT=README.TXT -P cmake/dos_text.cmake
file(READ ${INPUT} text)
string(REGEX MATCH "[^\t\n -~]" stray "${text}")
if(NOT stray STREQUAL "")
  message(FATAL_ERROR "${INPUT} holds a character DOS may not show; keep it to ASCII")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
