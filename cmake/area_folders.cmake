# Adds every direct subfolder of the current folder that has a CMakeLists.txt, so a new
# area's tests or benchmarks need no edit to a shared list.
function(bv_add_area_folders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(child IN LISTS children)
    if(EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
