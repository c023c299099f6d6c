# Settings, their files and the configuration dialog; included by quillor/shell.
add_library(quillor_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_dialog.cpp
)
target_include_directories(quillor_settings PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(quillor_settings PUBLIC ui common)

quillor_add_test(NAME quillor_settings_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config_dialog_test.cpp
  LIBS quillor_settings ui_driver)
