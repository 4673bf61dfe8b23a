// Shared by the JVM test programs: named cases, checks that count failures, and the probe's calls with
// texts encoded as UTF-8.
package mirthvale.jnitest;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

final class Checks {
    static final String ERROR = "6|from jni|";
    static final String DEBUG = "3||";

    private static int failures = 0;
    private static String currentCase = "";

    private Checks() {}

    static void loadLibraries() {
        System.load(System.getProperty("mirthvale.jni"));
        System.load(System.getProperty("mirthvale.probe"));
    }

    // Exits 1 when any check failed.
    static void finish() {
        if (failures > 0) {
            System.out.println("FAILED: " + failures + " check(s)");
            System.exit(1);
        }
        System.out.println("all checks held");
    }

    static void begin(String name) {
        currentCase = name;
        System.out.println("case: " + name);
    }

    static void check(String what, boolean condition) {
        if (condition) return;
        ++failures;
        System.out.println("  FAIL [" + currentCase + "] " + what);
    }

    static void checkEquals(Object expected, Object actual, String what) {
        check(what + ": expected " + expected + ", got " + actual, expected.equals(actual));
    }

    static void checkContains(List<String> lines, String line) {
        check("expected the line \"" + line + "\" in " + lines, lines.contains(line));
    }

    static void checkAbsent(List<String> lines, String fragment) {
        check("unexpected \"" + fragment + "\" in " + lines, lines.stream().noneMatch(l -> l.contains(fragment)));
    }

    static String call(String operation, String... arguments) {
        byte[][] encoded = new byte[arguments.length][];
        for (int i = 0; i < arguments.length; ++i) encoded[i] = arguments[i].getBytes(StandardCharsets.UTF_8);
        return new String(Probe.call(operation, encoded), StandardCharsets.UTF_8);
    }

    static List<String> endLog() {
        List<String> lines = new ArrayList<>();
        for (byte[] line : Probe.endLog()) lines.add(new String(line, StandardCharsets.UTF_8));
        return lines;
    }

    static com.common.android.LaunchActivity registerActivity() {
        begin("the activity registers the VM");
        com.common.android.LaunchActivity activity = new com.common.android.LaunchActivity();
        Probe.beginLog();
        activity.nativeInit();
        checkContains(endLog(), ERROR + "void Java_com_common_android_LaunchActivity_nativeInit(JNIEnv*, jobject)");
        check("VM kept", Probe.helperHasVM());
        return activity;
    }
}
