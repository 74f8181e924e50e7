# Test programs for the web backend run in a page in headless Chromium:
# run-in-page.mjs serves the build tree, opens tests.html with the program
# and its arguments, prints what it prints and exits with its exit code.
# CTest and test discovery start it as the programs' emulator.
include(${PROJECT_SOURCE_DIR}/vcl/web/WebPage.cmake)

find_program(VEROLUNE_NODE node REQUIRED DOC "Node.js: Debian package nodejs")
find_program(VEROLUNE_NPM npm REQUIRED DOC "Debian package npm")

# puppeteer-core, as the lock file pins it, in the build tree.
set(VEROLUNE_WEB_PACKAGES ${CMAKE_BINARY_DIR}/npm)
add_custom_command(
    OUTPUT ${VEROLUNE_WEB_PACKAGES}/node_modules/.package-lock.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/package.json
            ${CMAKE_CURRENT_LIST_DIR}/package-lock.json ${VEROLUNE_WEB_PACKAGES}
    COMMAND ${VEROLUNE_NPM} ci --no-audit --no-fund --loglevel=error
    WORKING_DIRECTORY ${VEROLUNE_WEB_PACKAGES}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/package.json ${CMAKE_CURRENT_LIST_DIR}/package-lock.json
    COMMENT "Installing puppeteer-core from the npm registry, as package-lock.json pins it"
    VERBATIM)
file(MAKE_DIRECTORY ${VEROLUNE_WEB_PACKAGES})
add_custom_target(web_test_packages ALL DEPENDS ${VEROLUNE_WEB_PACKAGES}/node_modules/.package-lock.json)

vcl_web_page(web_test_page OUTPUT ${CMAKE_BINARY_DIR}/tests.html TITLE "Verolune : tests"
    BOOT ${PROJECT_SOURCE_DIR}/tests/support/web/run.js ICON verolune.png)
add_dependencies(web_test_page verolune_fonts)

function(run_in_page target)
    set_target_properties(${target} PROPERTIES
        CROSSCOMPILING_EMULATOR "${VEROLUNE_NODE};${PROJECT_SOURCE_DIR}/tests/web/run-in-page.mjs")
    # Deep stacks of nested loops under a test's own; ASYNCIFY's assertions
    # trap where a wait would unwind through a function it left as it was
    # (vcl/web/never-waits.txt).
    target_link_options(${target} PRIVATE -sASYNCIFY_STACK_SIZE=65536 -sBINARYEN_EXTRA_PASSES=--pass-arg=asyncify-asserts)
    # A program of the core alone is started by the page as the others are.
    target_link_libraries(${target} PRIVATE vcl_web_program)
    add_dependencies(${target} web_test_page web_test_packages)
endfunction()
