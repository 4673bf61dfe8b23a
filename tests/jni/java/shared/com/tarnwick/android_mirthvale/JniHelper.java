// Stand-in for the application's media-storage helper.
package com.tarnwick.android_mirthvale;

import mirthvale.jnitest.CallLog;

public class JniHelper {
    private static final JniHelper instance = new JniHelper();

    public static Object getInstance() { return instance; }

    public void refreshStorage(String path) { CallLog.record("refreshStorage", path); }
}
