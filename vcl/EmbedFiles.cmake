# Run by vcl_embed_files: writes OUTPUT, a C++ file holding INPUTS under NAMES
# (both separated by |) as the span SYMBOL.
string(REPLACE "|" ";" inputs "${INPUTS}")
string(REPLACE "|" ";" names "${NAMES}")
set(body "// Made by vcl_embed_files from the files it names; do not edit.\n#include \"vcl/Program.h\"\n\nnamespace {\n")
set(table "")
set(index 0)
foreach(input IN LISTS inputs)
    list(GET names ${index} name)
    file(READ ${input} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    # Sixteen bytes a line.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
    string(APPEND body "// ${name}\nconst unsigned char file${index}[] = {\n    ${bytes}0x00};\n")
    string(APPEND table "    {\"${name}\", file${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
string(APPEND body "\nconst vcl::TEmbeddedFile files[] = {\n${table}};\n\n} // namespace\n\n"
       "extern const std::span<const vcl::TEmbeddedFile> ${SYMBOL};\n"
       "const std::span<const vcl::TEmbeddedFile> ${SYMBOL}(files);\n")
file(WRITE ${OUTPUT}.new "${body}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
