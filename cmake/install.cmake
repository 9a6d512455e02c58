# What `cmake --install` adds beside the programs and headers: the GL-free libraries, their
# exported targets (icosphere::geometry, icosphere::math, icosphere::image) with a package
# configuration for find_package, and a pkg-config file. Both are relocatable, so the tree works
# from whatever prefix it is installed or copied to.
include(CMakePackageConfigHelpers)

set(ICOSPHERE_INSTALLED_LIBRARIES icosphere_geometry icosphere_math icosphere_image)
set(ICOSPHERE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/icosphere)

install(TARGETS ${ICOSPHERE_INSTALLED_LIBRARIES}
        EXPORT icosphereTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT icosphereTargets NAMESPACE icosphere:: DESTINATION ${ICOSPHERE_CMAKE_DIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/icosphereConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/icosphereConfig.cmake
                              INSTALL_DESTINATION ${ICOSPHERE_CMAKE_DIR})
# Before 1.0 a new minor version may change the interface, so only 0.1.x satisfies 0.1.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/icosphereConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/icosphereConfig.cmake
              ${PROJECT_BINARY_DIR}/icosphereConfigVersion.cmake
        DESTINATION ${ICOSPHERE_CMAKE_DIR})

# The libraries are static and need nothing but the C++ and maths libraries, so one Libs line
# serves; the prefix is found from the file's own place.
file(RELATIVE_PATH ICOSPHERE_PC_TO_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" ICOSPHERE_PC_TO_PREFIX "${ICOSPHERE_PC_TO_PREFIX}")
set(ICOSPHERE_PC_LIBS "")
foreach(library ${ICOSPHERE_INSTALLED_LIBRARIES})
    string(APPEND ICOSPHERE_PC_LIBS " -l${library}")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/icosphere.pc.in ${PROJECT_BINARY_DIR}/icosphere.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/icosphere.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
