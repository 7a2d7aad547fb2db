# The Debian packages the installed programs need at run time: the run-time
# libraries of the development packages that scripts/setup installs for
# building (the libraries the installed binaries link, and what they load
# while running), each with the setup package it belongs to.
set(VEXA_RUNTIME_PACKAGES
    # qt6-base-dev, libqt6opengl6-dev, qt6-svg-dev
    libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6opengl6 libqt6openglwidgets6 libqt6svg6
    # Qt's own German texts (qt6-translations-l10n)
    qt6-translations-l10n
    # libgraphicsmagick++1-dev
    libgraphicsmagick++-q16-12
    # libtiff-dev, libgeotiff-dev
    libtiff6 libgeotiff5
    # libpugixml-dev
    libpugixml1v5
    # libminizip-dev
    libminizip1
    # libopen3d-dev
    libopen3d0.16
    # libopencv-dev (core and imgproc of the target library)
    libopencv-core406 libopencv-imgproc406
    # libocct-*-dev
    libocct-foundation-7.6 libocct-modeling-data-7.6 libocct-modeling-algorithms-7.6
    # libgl-dev, libglu1-mesa-dev, libgl1-mesa-dri (the software renderer)
    libopengl0 libglu1-mesa libgl1-mesa-dri
    # libasound2-dev
    libasound2
    # fonts-liberation2 (the fonts of the dialogs and the 3D scenes)
    fonts-liberation2
    # the compiler's and the C library's run-time (build-essential), with
    # GCC's OpenMP run-time that a library still links
    libstdc++6 libgcc-s1 libgomp1 libc6)
