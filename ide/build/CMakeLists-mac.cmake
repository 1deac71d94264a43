# The build's plain logic: the macro table with the file list, and the dependency decisions. No Qt.
add_library(qv_build_core STATIC ${CMAKE_CURRENT_LIST_DIR}/BuildMacros.cpp ${CMAKE_CURRENT_LIST_DIR}/BuildMacros.h
            ${CMAKE_CURRENT_LIST_DIR}/BuildDependency.cpp ${CMAKE_CURRENT_LIST_DIR}/BuildDependency.h)
set_target_properties(qv_build_core PROPERTIES AUTOMOC OFF)
target_include_directories(qv_build_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(qv_build_core PUBLIC qv_common)
