# `cmake --install build --prefix P`: the game in P/bin, its design tables and fonts in
# P/share/lanesmash (the executable finds them from its own place), the desktop entry, the AppStream
# record and the icon at three sizes, drawn by the game's own code (tools/render_icon.cpp).
set(LS_APP_ID org.lanesmash.LaneSmash)
install(TARGETS lanesmash RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION share/lanesmash/data FILES_MATCHING PATTERN "*.csv")

if(NOT TARGET lanesmash_platform)
  return()
endif()
# The windowed game, which lanesmash starts from its own folder.
install(TARGETS lanesmash-window RUNTIME DESTINATION bin)

# The fonts the window draws with, copied from the build machine's Debian packages with their terms.
find_file(LS_FONT_MAIN DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
find_file(LS_FONT_KOREAN NAMES NanumSquareRoundB.ttf NanumGothicBold.ttf
          PATHS /usr/share/fonts/truetype/nanum NO_DEFAULT_PATH)
foreach(font LS_FONT_MAIN LS_FONT_KOREAN)
  if(${font})
    install(FILES ${${font}} DESTINATION share/lanesmash/fonts)
  else()
    message(WARNING "${font} not found: the installed game will look for its fonts on the system")
  endif()
endforeach()
foreach(package fonts-dejavu-core fonts-nanum)
  if(EXISTS /usr/share/doc/${package}/copyright)
    install(FILES /usr/share/doc/${package}/copyright DESTINATION share/lanesmash/fonts
            RENAME ${package}.copyright)
  endif()
endforeach()

add_executable(render_icon ${PROJECT_SOURCE_DIR}/tools/render_icon.cpp)
lanesmash_warn(render_icon)
target_link_libraries(render_icon PRIVATE lanesmash_platform)
set(LS_ICON_SIZES 48 128 256)
set(LS_ICON_FILES)
foreach(size ${LS_ICON_SIZES})
  list(APPEND LS_ICON_FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${LS_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${LS_ICON_FILES}
                   COMMAND render_icon ${CMAKE_BINARY_DIR}/icons ${LS_APP_ID} ${LS_ICON_SIZES}
                   DEPENDS render_icon COMMENT "Drawing the icon")
add_custom_target(lanesmash_icons ALL DEPENDS ${LS_ICON_FILES})
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${LS_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${LS_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# Installs into a fresh prefix and plays the installed game from another folder.
add_test(NAME install COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install_test.sh ${CMAKE_BINARY_DIR} ${LS_APP_ID})
set_tests_properties(install PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state")
