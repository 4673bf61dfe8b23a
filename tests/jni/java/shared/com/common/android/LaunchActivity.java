// Stand-in for the application's activity: only its two native registration calls.
package com.common.android;

public class LaunchActivity {
    public native void nativeInit();

    public native void nativeFinalize();
}
