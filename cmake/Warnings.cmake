# verolune_warnings(<target>): the warnings the project's own code is built
# with, whichever compiler builds it.
function(verolune_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    endif()
endfunction()
