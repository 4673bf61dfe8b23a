// Native hooks of the test: drive the game's side of the bridge and watch its logs. Texts cross as UTF-8
// bytes so that the bridge's own string conversion is what gets tested.
package mirthvale.jnitest;

final class Probe {
    private Probe() {}

    // Calls the STSystemFunction operation of that name; its result as text ("" for none).
    static native byte[] call(String operation, byte[][] arguments);

    static native boolean engineHasVM();

    static native boolean helperHasVM();

    static native boolean registered();

    // Every debug and platform log line from now on, as "priority|tag|text".
    static native void beginLog();

    static native byte[][] endLog();

    // Standard error (file descriptor 2) goes to the file until endStderr().
    static native void beginStderr(String file);

    static native void endStderr();

    static native void useVirtualClock(double startSeconds);

    // Saves a picture whose left half is red and right half blue.
    static native boolean saveToAlumn(int width, int height);
}
