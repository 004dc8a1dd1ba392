# What can be checked of the phone project without the Android toolchain (the root includes this
# when the desktop backend is built): the entry point compiles (not links) against SDL's headers as
# a phone build sees them, and the Android XML files are well-formed.
add_library(lanesmash_android_main_check OBJECT ${CMAKE_CURRENT_LIST_DIR}/app/jni/src/android_main.cpp)
lanesmash_warn(lanesmash_android_main_check)
target_compile_definitions(lanesmash_android_main_check PRIVATE __ANDROID__ LANESMASH_GLES3_ONLY)
target_link_libraries(lanesmash_android_main_check PRIVATE lanesmash_app lanesmash_platform)

find_program(LS_XMLLINT xmllint REQUIRED)  # libxml2-utils
file(GLOB_RECURSE LS_ANDROID_XML CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.xml)
add_test(NAME android/xml_well_formed COMMAND ${LS_XMLLINT} --noout ${LS_ANDROID_XML})
