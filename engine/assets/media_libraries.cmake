# The libraries behind the asset types: PNG files (libpng), audio clips (libsndfile), QR codes
# (libqrencode) and the audio output of the run (SDL2). None of their headers is public.
pkg_check_modules(QV_ASSET_MEDIA REQUIRED IMPORTED_TARGET libpng sndfile libqrencode sdl2)
target_link_libraries(engine_assets PRIVATE PkgConfig::QV_ASSET_MEDIA)
