# find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc ...)
#
# OpenCV's own CMake package when there is one; otherwise the modules' headers
# and libraries alone. Debian ships that package only in libopencv-dev, which
# pulls every module and VTK with it; the packages of single modules
# (libopencv-core-dev, libopencv-imgproc-dev, ...) hold the headers and the
# libraries without it. Either way the result is what OpenCV's package sets:
# OpenCV_INCLUDE_DIRS, OpenCV_LIBS (imported targets opencv_<module>) and
# OpenCV_VERSION.
find_package(OpenCV ${OpenCV_FIND_VERSION} CONFIG QUIET COMPONENTS ${OpenCV_FIND_COMPONENTS})
if(OpenCV_FOUND)
  return()
endif()

include(FindPackageHandleStandardArgs)

find_path(OpenCV_INCLUDE_DIR opencv2/core/version.hpp PATH_SUFFIXES opencv4)
if(OpenCV_INCLUDE_DIR)
  file(STRINGS ${OpenCV_INCLUDE_DIR}/opencv2/core/version.hpp version_lines
       REGEX "^#define CV_VERSION_(MAJOR|MINOR|REVISION)[ \t]+[0-9]+")
  foreach(part MAJOR MINOR REVISION)
    string(REGEX REPLACE ".*#define CV_VERSION_${part}[ \t]+([0-9]+).*" "\\1" OpenCV_VERSION_${part}
                         "${version_lines}")
  endforeach()
  set(OpenCV_VERSION ${OpenCV_VERSION_MAJOR}.${OpenCV_VERSION_MINOR}.${OpenCV_VERSION_REVISION})
endif()

set(OpenCV_LIBS)
set(module_paths)
foreach(module ${OpenCV_FIND_COMPONENTS})
  find_file(OpenCV_${module}_HEADER opencv2/${module}.hpp PATHS ${OpenCV_INCLUDE_DIR} NO_DEFAULT_PATH)
  find_library(OpenCV_${module}_LIBRARY opencv_${module})
  if(OpenCV_${module}_HEADER AND OpenCV_${module}_LIBRARY)
    set(OpenCV_${module}_FOUND TRUE)
    if(NOT TARGET opencv_${module})
      add_library(opencv_${module} SHARED IMPORTED)
      set_target_properties(opencv_${module} PROPERTIES IMPORTED_LOCATION ${OpenCV_${module}_LIBRARY}
                                                        INTERFACE_INCLUDE_DIRECTORIES ${OpenCV_INCLUDE_DIR})
    endif()
    list(APPEND OpenCV_LIBS opencv_${module})
  endif()
  list(APPEND module_paths OpenCV_${module}_HEADER OpenCV_${module}_LIBRARY)
endforeach()

find_package_handle_standard_args(
  OpenCV
  REQUIRED_VARS OpenCV_INCLUDE_DIR ${module_paths}
  VERSION_VAR OpenCV_VERSION
  HANDLE_COMPONENTS)
set(OpenCV_INCLUDE_DIRS ${OpenCV_INCLUDE_DIR})
unset(module_paths)
unset(version_lines)
