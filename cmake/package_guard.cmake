# Read by cpack before it makes a package: a Debian package comes only from
# the package's own build, which has the tools to find its dependencies.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_VESSORA_PACKAGE)
  message(FATAL_ERROR "A Debian package is made from the package's own build, which checks for "
                      "dpkg-dev and file: cmake -DVESSORA_PACKAGE=ON, then cpack -G DEB")
endif()
