// What the writers (tavset, tavfake) say on standard error beside their compatible
// messages: why a file could not be written, in the system's words, and that the
// directory they write into holds no on-line list, so that a wrong directory is not
// taken for a written activity without a word.
#pragma once

#include <string_view>

#include "core/file_service.h"
#include "core/program_output.h"

namespace tav {

/// Writes `NAME: cannot write "PATH": REASON` and a line end to standard error, REASON
/// being what `files` tells of its last failure ("no reason given" when it tells
/// none). `path` is data typed as output.typed_encoding() says.
void say_cannot_write(ProgramOutput& output, const char* name, std::string_view path,
                      const FileService& files);

/// When `directory` (ending in its separator) holds no on-line list, writes a warning
/// that names it to standard error: the writer goes on and writes there all the same,
/// as a board may be set up before its first caller.
void warn_unless_board(ProgramOutput& output, const char* name, FileService& files,
                       std::string_view directory);

}  // namespace tav
