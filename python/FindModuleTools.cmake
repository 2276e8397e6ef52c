# The Python interpreter and pybind11 for the module; sets VASKEL_PYTHON_FOUND.
# The interpreter is Python_EXECUTABLE when given (pip passes its own), else
# Debian's /usr/bin/python3, which has Debian's pybind11 and pytest, else the
# first python3 found.
if(NOT DEFINED Python_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python of the module and its tests")
endif()
find_package(Python COMPONENTS Interpreter Development.Module QUIET)
set(VASKEL_PYTHON_FOUND OFF)
if(Python_FOUND)
  # The CMake files of pybind11-dev, else those of the Python package pybind11.
  if(NOT pybind11_DIR)
    execute_process(COMMAND ${Python_EXECUTABLE} -c "import pybind11; print(pybind11.get_cmake_dir())"
                    OUTPUT_VARIABLE vaskel_pybind11_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  set(PYBIND11_FINDPYTHON ON)
  find_package(pybind11 CONFIG QUIET HINTS ${vaskel_pybind11_dir})
  if(pybind11_FOUND)
    set(VASKEL_PYTHON_FOUND ON)
  endif()
endif()
if(NOT VASKEL_PYTHON_FOUND)
  message(STATUS "Python module not built: needs Python's headers and pybind11 (Debian: python3-dev pybind11-dev)")
endif()
