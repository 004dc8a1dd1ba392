package org.lanesmash.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity (life cycle, surface, touch, audio) running the game from
 * libmain.so, whose SDL_main is android/app/jni/src/android_main.cpp.
 */
public class LaneSmashActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        // Loaded in this order: SDL first, then the game, which links it.
        return new String[] {"SDL2", "main"};
    }
}
