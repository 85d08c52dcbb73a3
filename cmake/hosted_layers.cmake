# The hosted but portable layers, built the same for every hosted platform:
#   tav_outside  outside/, the board's forms that leave the machine (text, JSON, UTF-8)
#   tav_history  history/, the record of calls and activities
#   tav_web      web/, tavweb's server and page, with the page's script and style
#                sheet built in
#   tav_hosted   hosted/, the hosted programs' runs against hosted/platform.h
# The including build sets TAV_HEADER_LIBRARIES (the targets that give nlohmann/json
# and Boost), TAV_SYSTEM_KIND (posix or windows: the few pieces of outside/ and web/
# written for each kind of system, such as the local time's offset and the wait on
# the change watch's handle, are outside/*_<kind>.cc and web/*_<kind>.cc),
# TAV_SOCKET_LIBRARIES, TAV_HISTORY_SOURCES (what of history/ it builds: all of it
# where there is SQLite) and TAV_HISTORY_LIBRARIES (SQLite then).

file(GLOB TAV_OUTSIDE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/outside/*.cc)
list(FILTER TAV_OUTSIDE_SOURCES EXCLUDE REGEX "(_test|_posix|_windows)\\.cc$")
file(GLOB TAV_OUTSIDE_SYSTEM_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/outside/*_${TAV_SYSTEM_KIND}.cc)
add_library(tav_outside STATIC ${TAV_OUTSIDE_SOURCES} ${TAV_OUTSIDE_SYSTEM_SOURCES})
target_link_libraries(tav_outside PUBLIC tav_core ${TAV_HEADER_LIBRARIES})

add_library(tav_history STATIC ${TAV_HISTORY_SOURCES})
target_link_libraries(tav_history PUBLIC tav_outside ${TAV_HISTORY_LIBRARIES})

file(READ ${CMAKE_SOURCE_DIR}/web/page.js TAV_PAGE_SCRIPT)
file(READ ${CMAKE_SOURCE_DIR}/web/page.css TAV_PAGE_STYLE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/page.js
                                                               ${CMAKE_SOURCE_DIR}/web/page.css)
configure_file(${CMAKE_SOURCE_DIR}/web/page_assets.cc.in
               ${CMAKE_BINARY_DIR}/generated/page_assets.cc @ONLY)
file(GLOB TAV_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.cc)
list(FILTER TAV_WEB_SOURCES EXCLUDE REGEX "(_test|_posix|_windows)\\.cc$")
file(GLOB TAV_WEB_SYSTEM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*_${TAV_SYSTEM_KIND}.cc)
add_library(tav_web STATIC ${TAV_WEB_SOURCES} ${TAV_WEB_SYSTEM_SOURCES}
                           ${CMAKE_BINARY_DIR}/generated/page_assets.cc)
target_link_libraries(tav_web PUBLIC tav_outside tav_history ${TAV_SOCKET_LIBRARIES})

file(GLOB TAV_HOSTED_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosted/*.cc)
list(FILTER TAV_HOSTED_SOURCES EXCLUDE REGEX "_test\\.cc$")
add_library(tav_hosted STATIC ${TAV_HOSTED_SOURCES})
target_link_libraries(tav_hosted PUBLIC tav_web)
