# Run by vcl_web_page: writes OUTPUT from page.html.in, with the style, the
# fonts' rules and preload links and the boot script put in whole, so that
# the page needs no request for them.
file(READ ${STYLE} PAGE_STYLE)
file(READ ${FONTS}/fonts.css PAGE_FONT_FACES)
file(READ ${FONTS}/fonts.preload PAGE_PRELOADS)
file(READ ${BOOT} PAGE_BOOT)
set(PAGE_TITLE "${TITLE}")
set(PAGE_ICON "${ICON}")
set(PAGE_SCRIPT "")
if(SCRIPT)
    # The program and its .wasm load while the page is read.
    string(REGEX REPLACE "\\.js$" ".wasm" wasm "${SCRIPT}")
    set(PAGE_PRELOADS "${PAGE_PRELOADS}<link rel=\"preload\" href=\"${wasm}\" as=\"fetch\" type=\"application/wasm\" crossorigin>\n")
    set(PAGE_SCRIPT "<script src=\"${SCRIPT}\"></script>")
endif()
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
