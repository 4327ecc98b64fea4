# The web page (make web): the converter's core in WebAssembly, run in a Web
# Worker, and the page around it, put together in CHTCONV_WEB_DIR. The page
# loads nothing from elsewhere: the zip library (fflate, from npm) is copied
# in beside it.

set(CHTCONV_WEB_DIR "${PROJECT_BINARY_DIR}/page" CACHE PATH "Where make web puts the page")
set(CHTCONV_WEB_PROGRAM "${PROJECT_SOURCE_DIR}/build/release/chtconv" CACHE FILEPATH
    "The Linux program whose cheat files the browser test compares the page's with")
set(web_src ${PROJECT_SOURCE_DIR}/src/web)
set(fflate ${PROJECT_SOURCE_DIR}/node_modules/fflate/umd/index.js)
if(NOT EXISTS ${fflate})
  message(FATAL_ERROR "${fflate} is missing: run npm ci first (make web does)")
endif()

# A failed allocation throws std::bad_alloc through the core, as in the
# program, so that the page reports "out of memory" and the module goes on.
target_compile_options(chtconv_core PRIVATE -fwasm-exceptions)

add_executable(chtconv_web src/main_web.cc src/platform/js_stream_web.cc)
target_compile_options(chtconv_web PRIVATE -fwasm-exceptions)
target_link_libraries(chtconv_web PRIVATE chtconv_core)
# A loader for workers only that makes no code from strings (the page's
# Content-Security-Policy allows none), with no file system; the memory
# grows as a long line or a large group needs, up to 2 GiB.
target_link_options(chtconv_web PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=worker
  -sMODULARIZE=1
  -sEXPORT_NAME=createChtconv
  -sDYNAMIC_EXECUTION=0
  -sFILESYSTEM=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=4MB
  -sTOTAL_STACK=1MB
  -sMAXIMUM_MEMORY=2GB
  "--js-library=${web_src}/library.js")
set_target_properties(chtconv_web PROPERTIES
  OUTPUT_NAME chtconv
  RUNTIME_OUTPUT_DIRECTORY ${CHTCONV_WEB_DIR}
  LINK_DEPENDS ${web_src}/library.js)

set(page_files index.html style.css page.js worker.js)
set(page_outputs)
foreach(file IN LISTS page_files)
  list(APPEND page_outputs ${CHTCONV_WEB_DIR}/${file})
  add_custom_command(OUTPUT ${CHTCONV_WEB_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${web_src}/${file} ${CHTCONV_WEB_DIR}/${file}
    DEPENDS ${web_src}/${file})
endforeach()
add_custom_command(OUTPUT ${CHTCONV_WEB_DIR}/fflate.js
  COMMAND ${CMAKE_COMMAND} -E copy ${fflate} ${CHTCONV_WEB_DIR}/fflate.js
  DEPENDS ${fflate})
add_custom_target(web_page ALL DEPENDS ${page_outputs} ${CHTCONV_WEB_DIR}/fflate.js)

# The page in a real browser (make test-web): Debian's chromium, headless,
# driven by playwright-core, against the Linux program's cheat files.
enable_testing()
add_test(NAME web_page
  COMMAND node ${PROJECT_SOURCE_DIR}/tests/web/page_test.mjs)
set_tests_properties(web_page PROPERTIES
  LABELS browser
  TIMEOUT 1200
  ENVIRONMENT "CHTCONV_WEB_DIR=${CHTCONV_WEB_DIR};CHTCONV_PROGRAM=${CHTCONV_WEB_PROGRAM};CHTCONV_EXAMPLES=${PROJECT_SOURCE_DIR}/examples;CHTCONV_GENERATE=${PROJECT_SOURCE_DIR}/bench/generate_pat.py;CHTCONV_TEST_DIR=${PROJECT_BINARY_DIR}/page_test")
