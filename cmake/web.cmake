# The web page (make web): the converter's core in WebAssembly, run in a Web
# Worker, and the page around it, put together into one HTML file,
# CHTCONV_WEB_DIR/chtconv.html, that loads nothing from anywhere: the
# converter, the worker, the zip library (fflate, from npm) and the style
# are inside it. The page's scripts are ES modules, which esbuild (from
# npm) bundles into the page's script and the worker's.

set(CHTCONV_WEB_DIR "${PROJECT_BINARY_DIR}/page" CACHE PATH "Where make web puts the page")
set(CHTCONV_WEB_PROGRAM "${PROJECT_SOURCE_DIR}/build/release/chtconv" CACHE FILEPATH
    "The Linux program whose cheat files the browser test compares the page's with")
set(web_src ${PROJECT_SOURCE_DIR}/src/web)
set(fflate ${PROJECT_SOURCE_DIR}/node_modules/fflate)
set(esbuild ${PROJECT_SOURCE_DIR}/node_modules/.bin/esbuild)
if(NOT EXISTS ${fflate} OR NOT EXISTS ${esbuild})
  message(FATAL_ERROR "node_modules lacks fflate or esbuild: run npm ci first (make web does)")
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A failed allocation throws std::bad_alloc through the core, as in the
# program, so that the page reports "out of memory" and the module goes on.
target_compile_options(chtconv_core PUBLIC -fwasm-exceptions)
target_link_options(chtconv_core INTERFACE -fwasm-exceptions)

# The converter for the page's worker: a loader for workers only that
# makes no code from strings (the page's Content-Security-Policy allows
# none) and fetches nothing (the page hands it the WebAssembly's bytes),
# with no file system; the memory grows as a long line or a large group
# needs, up to `maximum_memory`. The loader is a CommonJS module, which the
# worker's module imports (as an ES module it would make the WebAssembly's
# address from import.meta.url, which a worker from a blob: address has
# none to make it from).
function(add_web_converter target maximum_memory)
  add_executable(${target} src/main_web.cc src/platform/js_stream_web.cc)
  target_link_libraries(${target} PRIVATE chtconv_core)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=worker
    -sMODULARIZE=1
    -sEXPORT_NAME=createChtconv
    -sDYNAMIC_EXECUTION=0
    -sFILESYSTEM=0
    -sEXPORTED_RUNTIME_METHODS=ccall
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=4MB
    -sTOTAL_STACK=1MB
    -sMAXIMUM_MEMORY=${maximum_memory}
    "--js-library=${web_src}/library.js")
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${target}
    OUTPUT_NAME chtconv
    LINK_DEPENDS ${web_src}/library.js)
endfunction()

# The page in one HTML file, `page`, around the converter `target`: its
# WebAssembly, its worker, the zip library and the style inside
# (src/web/make_page.py), and the licences of chtconv and of the zip
# library, which go wherever the file goes. SETTINGS (NAME=NUMBER) change
# the worker's sizes, for a test build only.
function(add_web_page page target)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" SETTINGS)
  set(converter ${PROJECT_BINARY_DIR}/${target}/chtconv)
  # The modules of the page's script (page.js) and the worker's (worker.js).
  set(modules ${web_src}/encoding.js ${web_src}/encoding_stats.json ${web_src}/handed_bytes.js ${web_src}/locale.js ${web_src}/page.js ${web_src}/sniff.js
              ${web_src}/unzip.js ${web_src}/worker.js ${fflate}/package.json)
  set(settings)
  foreach(setting IN LISTS arg_SETTINGS)
    list(APPEND settings --setting ${setting})
  endforeach()
  set(fflate_licence ${fflate}/LICENSE)
  get_filename_component(page_dir ${page} DIRECTORY)
  get_filename_component(page_name ${page} NAME_WE)
  # esbuild runs in the sources, and names each file of a bundle from there.
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${page_dir}
    COMMAND ${Python3_EXECUTABLE} ${web_src}/make_page.py ${web_src}/index.html
            ${web_src}/style.css --esbuild ${esbuild} --page ${web_src}/page.js
            --worker ${web_src}/worker.js --converter ${converter}.js
            --wasm ${converter}.wasm ${settings}
            --notice chtconv=${PROJECT_SOURCE_DIR}/LICENSE
            "--notice=fflate, the zip library inside this page=${fflate_licence}"
            --work ${PROJECT_BINARY_DIR}/page-scripts/${page_name} -o ${page}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DEPENDS ${web_src}/make_page.py ${web_src}/index.html ${web_src}/style.css
            ${modules} ${target} ${PROJECT_SOURCE_DIR}/LICENSE ${fflate_licence}
            ${PROJECT_SOURCE_DIR}/package-lock.json
    VERBATIM)
endfunction()

# The page players open: chtconv.html, all that make web leaves in
# CHTCONV_WEB_DIR. The memory may grow to 2 GiB.
add_web_converter(chtconv_web 2GB)
add_web_page(${CHTCONV_WEB_DIR}/chtconv.html chtconv_web)
add_custom_target(web_page ALL DEPENDS ${CHTCONV_WEB_DIR}/chtconv.html)

# For the page test only, never released: the same page whose converter
# may take no more than 16 MiB, so that a list with a long line runs out of
# memory for real.
add_web_converter(chtconv_web_low_memory 16MB)
set(low_memory_page ${PROJECT_BINARY_DIR}/test-pages/chtconv-low-memory.html)
add_web_page(${low_memory_page} chtconv_web_low_memory)
# And the page players get with the worker's sizes made small, so that
# small files cross them: slices of a file read at a time, chunks of a
# cheat file kept at a time, the size of a zip's entry past which it is
# out of memory, and chunks of a file the page reads for the worker where
# the worker can't.
set(small_sizes_page ${PROJECT_BINARY_DIR}/test-pages/chtconv-small-sizes.html)
add_web_page(${small_sizes_page} chtconv_web
  SETTINGS sliceBytes=4099 chunkBytes=5003 maxEntryBytes=1048576 handBytes=3001)
add_custom_target(web_test_pages ALL DEPENDS ${low_memory_page} ${small_sizes_page})

# The unit tests of the reading (the scans, the reader, the checker and the
# text input), built into WebAssembly as the page's core is and run in
# node: a 32-bit machine with another C library. Built by make test-web
# only, where GoogleTest's sources are (make web needs no GoogleTest).
set(CHTCONV_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
    "GoogleTest sources to build the tests with (Debian's googletest package puts them here)")
set(web_unit_tests OFF)
if(EXISTS ${CHTCONV_GOOGLETEST_SOURCES}/CMakeLists.txt)
  set(web_unit_tests ON)
  # GoogleTest too catches with WebAssembly's exceptions, as the core does.
  add_compile_options(-fwasm-exceptions)
  include(${PROJECT_SOURCE_DIR}/cmake/googletest.cmake)
  add_subdirectory(tests/support)
  set_target_properties(chtconv_test_support PROPERTIES EXCLUDE_FROM_ALL ON)
  add_executable(chtconv_web_unit_tests EXCLUDE_FROM_ALL
    src/pat/finding_test.cc
    src/pat/list_check_test.cc
    src/pat/pat_reader_test.cc
    src/pat/scan_pattern_test.cc
    src/text/byte_search_test.cc
    src/text/text_input_test.cc)
  target_link_libraries(chtconv_web_unit_tests PRIVATE chtconv_core chtconv_test_support
                        GTest::gtest_main)
  target_link_options(chtconv_web_unit_tests PRIVATE
    -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB
    "--pre-js=${PROJECT_SOURCE_DIR}/tests/web/unit_test_environment.js")
  set_target_properties(chtconv_web_unit_tests PROPERTIES
    LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/unit_test_environment.js)
endif()

# The page in real browsers (make test-web): Debian's chromium and
# firefox-esr, headless, driven by puppeteer-core, and its WebKitGTK
# (webkit2gtk-driver), in the X server of xvfb-run, driven over WebDriver
# classic by selenium-webdriver, against the Linux program's cheat files.
enable_testing()
set(page_test_environment
  "CHTCONV_PAGE=${CHTCONV_WEB_DIR}/chtconv.html;CHTCONV_LOW_MEMORY_PAGE=${low_memory_page};CHTCONV_SMALL_SIZES_PAGE=${small_sizes_page};CHTCONV_PROGRAM=${CHTCONV_WEB_PROGRAM};CHTCONV_EXAMPLES=${PROJECT_SOURCE_DIR}/examples;CHTCONV_GENERATE=${PROJECT_SOURCE_DIR}/bench/generate_pat.py")
foreach(browser chromium firefox webkit)
  set(display)
  if(browser STREQUAL "webkit")
    set(display xvfb-run --auto-servernum)
  endif()
  add_test(NAME web_page_${browser}
    COMMAND ${display} node ${PROJECT_SOURCE_DIR}/tests/web/page_test.mjs)
  set_tests_properties(web_page_${browser} PROPERTIES
    LABELS web
    TIMEOUT 1200
    ENVIRONMENT "${page_test_environment};CHTCONV_BROWSER=${browser};CHTCONV_TEST_DIR=${PROJECT_BINARY_DIR}/page_test/${browser}")
endforeach()
if(web_unit_tests)
  add_test(NAME web_unit_tests COMMAND node $<TARGET_FILE:chtconv_web_unit_tests>)
  set_tests_properties(web_unit_tests PROPERTIES LABELS web)
endif()

# The page's timings (make bench-web): the same driver in its bench mode.
add_custom_target(bench_web
  COMMAND ${CMAKE_COMMAND} -E env CHTCONV_WEB_BENCH=1 CHTCONV_PAGE=${CHTCONV_WEB_DIR}/chtconv.html
          CHTCONV_LOW_MEMORY_PAGE=${low_memory_page} CHTCONV_SMALL_SIZES_PAGE=${small_sizes_page}
          CHTCONV_PROGRAM=${CHTCONV_WEB_PROGRAM}
          CHTCONV_EXAMPLES=${PROJECT_SOURCE_DIR}/examples
          CHTCONV_GENERATE=${PROJECT_SOURCE_DIR}/bench/generate_pat.py
          CHTCONV_TEST_DIR=${PROJECT_BINARY_DIR}/page_bench
          node ${PROJECT_SOURCE_DIR}/tests/web/page_test.mjs
  DEPENDS web_page
  VERBATIM USES_TERMINAL)
