# Run by vcl_web_page: writes OUTPUT from page.html.in, the tests' page, with
# the style, the fonts' rules and preload links and the boot script put in
# whole. (The program's page is written by site.py, with none of it inline.)
file(READ ${STYLE} style)
file(READ ${FONTS}/fonts.css faces)
file(READ ${FONTS}/fonts.preload preloads)
file(READ ${BOOT} boot)
set(PAGE_POLICY "")
set(PAGE_TITLE "${TITLE}")
set(PAGE_HEAD "<link rel=\"icon\" href=\"${ICON}\">
${preloads}<style>
${faces}${style}</style>")
set(PAGE_BODY "<script>
${boot}</script>")
configure_file(${TEMPLATE} ${OUTPUT}.new @ONLY)
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
