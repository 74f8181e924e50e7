# vcl_embed_files(<target> SYMBOL <name> BASE <dir> FILES <file>...)
#
# Builds the files into the program as C++ data, the same way for every
# platform: an object library <target> defining
#   extern const std::span<const vcl::TEmbeddedFile> <name>;
# with each file under its path relative to BASE. Link <target> straight into
# each executable that needs the files.
set(VCL_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)

function(vcl_embed_files target)
    cmake_parse_arguments(PARSE_ARGV 1 EMBED "" "SYMBOL;BASE" "FILES")
    set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
    set(inputs "")
    set(names "")
    foreach(file IN LISTS EMBED_FILES)
        get_filename_component(path ${file} ABSOLUTE BASE_DIR ${EMBED_BASE})
        file(RELATIVE_PATH name ${EMBED_BASE} ${path})
        list(APPEND inputs ${path})
        list(APPEND names ${name})
    endforeach()
    string(REPLACE ";" "|" joined_inputs "${inputs}")
    string(REPLACE ";" "|" joined_names "${names}")
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DSYMBOL=${EMBED_SYMBOL} "-DINPUTS=${joined_inputs}"
                "-DNAMES=${joined_names}" -P ${VCL_EMBED_SCRIPT}
        DEPENDS ${inputs} ${VCL_EMBED_SCRIPT}
        COMMENT "Embedding ${names}"
        VERBATIM)
    add_library(${target} OBJECT ${output})
    target_link_libraries(${target} PRIVATE vcl_core)
endfunction()
