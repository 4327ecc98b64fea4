# Writes the man page OUTPUT from INPUT with the version VERSION and the
# release's date: SOURCE_DATE_EPOCH where the build is given it (make package
# sets the time of the last commit), else the time of the last commit of the
# git checkout SOURCE_DIR, else the date of the newest entry of the Debian
# changelog (sources without git). Run at every build, so that the date
# follows the commit; the file is rewritten only when it changes.
#   cmake -DSOURCE_DIR=... -DINPUT=... -DOUTPUT=... -DVERSION=... -P man_page.cmake
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    # Only this project's own checkout: sources unpacked inside another
    # repository would take that one's date.
    file(REAL_PATH ${SOURCE_DIR} source_dir)
    if(top AND "${top}" STREQUAL "${source_dir}")
      execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} log -1 --format=%ct
                      OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    endif()
  endif()
  if(commit_time)
    set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
  endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  # string(TIMESTAMP) gives the time of SOURCE_DATE_EPOCH where it is set.
  string(TIMESTAMP CHTCONV_MAN_DATE "%Y-%m-%d" UTC)
else()
  # " -- name <address>  Sat, 12 Dec 2026 18:26:02 +0000"
  file(STRINGS ${SOURCE_DIR}/packaging/debian/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
  string(REGEX MATCH "([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])" _ "${trailer}")
  if(NOT CMAKE_MATCH_3)
    message(FATAL_ERROR "No date in the first entry of packaging/debian/changelog")
  endif()
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months "${CMAKE_MATCH_2}" month)
  # Two digits each: the last two of 101 to 112 and of 101 to 131.
  math(EXPR month "${month} + 101")
  math(EXPR day "${CMAKE_MATCH_1} + 100")
  string(SUBSTRING ${month} 1 2 month)
  string(SUBSTRING ${day} 1 2 day)
  set(CHTCONV_MAN_DATE ${CMAKE_MATCH_3}-${month}-${day})
endif()
set(PROJECT_VERSION ${VERSION})
configure_file(${INPUT} ${OUTPUT} @ONLY)
