package com.games.test;

import com.games.activities.GameActivity;
import com.games.helper.ads.AdsHelper;
import com.games.helper.fir.FIRDatabaseHelper;
import com.games.helper.game.GGHelper;
import com.games.helper.game.GameHelper;
import java.io.IOException;
import java.lang.invoke.MethodType;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import java.util.stream.Stream;

/**
 * The JNI bridge end to end on a real VM: this driver loads the game's native
 * side, the game calls the Java side's static methods, and FakeApp answers
 * through the exported native callbacks, banners and native ads included.
 * The calls group also holds every name the two sides share (the static
 * methods the game calls and the callbacks it exports, with their
 * descriptors) as the app's Java side spells them: a name changed on both
 * sides at once fails it. One group of checks per run:
 *
 *   java -Djava.library.path=DIR -cp JARS com.games.test.JniBridgeTest calls|rotation|threads|missing
 *
 * Exits with status 1 when any check fails, and prints one line per check.
 */
public final class JniBridgeTest {
    private static final String MAIN = Thread.currentThread().getName();

    // The names the game and the app's Java side share, spelt as the app's
    // Java side must spell them: the static methods the game calls ...
    private static final Set<String> STATIC_METHODS = new TreeSet<>(Arrays.asList(
            "com/games/helper/ads/AdsHelper.showAdFull(IZ)V",
            "com/games/helper/ads/AdsHelper.showGift(I)V",
            "com/games/helper/ads/AdsHelper.loadFullIfNeed(I)V",
            "com/games/helper/ads/AdsHelper.loadGiftIfNeed(I)V",
            "com/games/helper/ads/AdsHelper.showBanner(I)V",
            "com/games/helper/ads/AdsHelper.showNative(II)V",
            "com/games/helper/ads/AdsHelper.hideBanner()V",
            "com/games/activities/GameActivity.getDeviceId()Ljava/lang/String;",
            "com/games/helper/fir/FIRDatabaseHelper.getIdxShowAds()V",
            "com/games/helper/game/GameHelper.openWeb(Ljava/lang/String;)V",
            "com/games/helper/game/GameHelper.shareApp(Ljava/lang/String;)V",
            "com/games/helper/game/GGHelper.submitScore(ILjava/lang/String;)V",
            "com/games/helper/game/GGHelper.showLeaderBoard(Ljava/lang/String;)V"));

    /** ... and the native callbacks it calls back, with the line the game logs for each. */
    record Callback(Class<?> owner, String name, String descriptor, String logLine, Object... args) {}

    private static final List<Callback> CALLBACKS = Arrays.asList(
            new Callback(AdsHelper.class, "enableAds", "(I)V", "Adv: _enableAds", 1),
            new Callback(AdsHelper.class, "onShowFull", "(II)V", "Adv: onShowFull", 3, 2),
            new Callback(AdsHelper.class, "onShowGift", "(II)V", "Adv: onShowGift", 3, 2),
            new Callback(AdsHelper.class, "onShowBanner", "(II)V", "Adv: onShowBanner", 3, 1),
            new Callback(AdsHelper.class, "onShowNative", "(II)V", "Adv: onShowNative", 3, 1),
            new Callback(FIRDatabaseHelper.class, "onGetStepShowAds", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                    "FIR: onGetStepShowAds", "3,1", "1", 7L, 20000L),
            new Callback(GameHelper.class, "setTimeSubmit", "(J)V", "Adv: _setTimeSubmit", 1234L),
            new Callback(GameHelper.class, "onChangeNetwork", "(I)V", "METHOD_GAME: onChangeNetwork", 1));


    private static int failures = 0;
    private static Path dataDir;
    // The game's log since the last fresh(): checks read it, none consumes it.
    private static final StringBuilder log = new StringBuilder();

    public static void main(String[] args) throws Exception {
        if (args.length != 1) throw new IllegalArgumentException("one group: calls, rotation, threads or missing");
        System.loadLibrary("zafirel_jni_tests");
        dataDir = Files.createTempDirectory("zafirel-jni");
        try {
            switch (args[0]) {
                case "calls": calls(); calledByName(); break;
                case "rotation": rotation(); break;
                case "threads": threads(); break;
                case "missing": missing(); break;
                default: throw new IllegalArgumentException("no group " + args[0]);
            }
        } finally {
            removeTree(dataDir);
        }
        if (failures > 0) {
            System.out.println(failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("jni " + args[0] + ": every check passed on " + System.getProperty("java.vm.name") + " "
                + System.getProperty("java.version"));
    }

    // ---- the game's calls, with their names, signatures and arguments --------

    static void calls() {
        // Launch: the remote settings are asked for and the first network is loaded ahead.
        FakeApp app = fresh();
        NativeGame.adsInit();
        expect(app, "the launch", "getIdxShowAds()", "loadFullIfNeed(2)");
        check(NativeGame.schedulerState().equals("steps=2,0,1,3 native=0,1 total=30 delta=15000 left=30 ads=on"),
                "the stored settings' defaults: " + NativeGame.schedulerState());

        // The remote answer comes later, with a total past 32 bits: the game keeps the low 32.
        app.remote.deliver("3,1", "1", (1L << 32) + 7, 20000);
        check(NativeGame.schedulerState().startsWith("steps=2,0,1,3 "), "a remote answer is not applied inside the call");
        NativeGame.step(2);
        check(NativeGame.schedulerState().equals("steps=3,1 native=1 total=7 delta=20000 left=7 ads=on"),
                "the remote answer applied on a later frame: " + NativeGame.schedulerState());
        checkLogged("FIR: onGetStepShowAds");
        // Null texts from Java are empty texts: the lists stay as they were.
        app.remote.deliver(null, null, 30, 15000);
        NativeGame.step(2);
        check(NativeGame.schedulerState().equals("steps=3,1 native=1 total=30 delta=15000 left=7 ads=on"),
                "null step lists change no list: " + NativeGame.schedulerState());

        // Requests rotate over one list; a first try loads the next network ahead.
        app = fresh();
        NativeGame.adsInit();
        app.take();
        NativeGame.showFull();
        expect(app, "a full-screen ad", "loadFullIfNeed(0)", "showAdFull(2,false)");
        app.answer(0, AdsHelper.STATE_REWARDED);
        check(NativeGame.showGift() == 0, "a rewarded request goes out");
        expect(app, "a rewarded video", "loadGiftIfNeed(1)", "showGift(0)");
        check(NativeGame.giftAnswers().isEmpty(), "the answer does not come inside the call that asked");
        NativeGame.step(2);
        check(NativeGame.giftAnswers().equals("5/0/main;"), "the video's answer on the main thread");
        check(NativeGame.schedulerState().contains(" left=29 "), "a watched video is counted");
        checkLogged("Adv: onShowGift");
        NativeGame.showBanner();
        expect(app, "a banner", "showBanner(1)");
        NativeGame.hideBanner();
        expect(app, "hiding the banner", "hideBanner()");

        // Texts cross as UTF-16: four-byte characters survive both ways.
        app.deviceId = "dev-\u00e9-\ud83d\ude00-\ud834\udd1e";
        check(NativeGame.deviceId().equals(app.deviceId), "the device id with four-byte characters");
        expect(app, "the device id", "getDeviceId()");
        app.deviceId = null;
        check(NativeGame.deviceId().isEmpty(), "no device id is the empty text");
        app.take();
        NativeGame.openWeb("https://example.com/\u00fc?q=\ud83d\ude00");
        NativeGame.openWeb("market://details?id=com.games.zafirel");
        NativeGame.openWeb("file:///etc/passwd");
        NativeGame.openWeb("javascript:alert(1)");
        expect(app, "links: http, https and store links only", "openWeb(https://example.com/\u00fc?q=\ud83d\ude00)",
                "openWeb(market://details?id=com.games.zafirel)");
        checkLogged("not opening 'file:///etc/passwd'");
        NativeGame.shareApp("Quenzel");
        expect(app, "sharing", "shareApp(Quenzel)");
        FakeLeaderboards.install(app);
        NativeGame.submitScore(1234, "zafirel_timing");
        NativeGame.showLeaderBoard("zafirel_timing");
        expect(app, "the leaderboard", "submitScore(1234,zafirel_timing)", "showLeaderBoard(zafirel_timing)");

        // The ads switch stops full-screen ads and banners, not videos or hiding.
        AdsHelper.setAdsEnabled(false);
        checkLogged("Adv: _enableAds");
        check(NativeGame.schedulerState().endsWith(" ads=off"), "the switch is applied at once");
        NativeGame.showFull();
        NativeGame.showBanner();
        NativeGame.hideBanner();
        NativeGame.advanceClock(20000);
        NativeGame.showGift();
        expect(app, "with ads off", "hideBanner()", "loadGiftIfNeed(3)", "showGift(1)");

        // The two callbacks that only log.
        GameHelper.setTimeSubmit(1234L);
        GameHelper.onChangeNetwork(1);
        NativeGame.step(2);
        checkLogged("Adv: _setTimeSubmit");
        checkLogged("METHOD_GAME: onChangeNetwork");

        // A banner's answer reaches the screen that asked for it.
        app = launched();
        NativeGame.showBanner();
        expect(app, "a banner with a screen to hear of it", "showBanner(1)");
        NativeGame.step(3);
        String answers = NativeGame.adAnswers();
        check(answers.equals("banner 3/1/main;"), "the banner's answer, on the main thread: " + answers);
        checkLogged("Adv: onShowBanner");

        // A native ad the app showed by itself fails: the game asks the next
        // native network, whose answer reaches the screen that listens; a
        // native ad that is over lets its listener go.
        NativeGame.listenToNativeAds();
        app.answer(0, AdsHelper.STATE_NATIVE_DONE);
        callBack(AdsHelper.class, "onShowNative", AdsHelper.STATE_FAILED, 4);
        // The failure, then the retry's answer, each on a later frame.
        NativeGame.step(6);
        expect(app, "a native ad tried again", "showNative(0,0)");
        answers = NativeGame.adAnswers();
        check(answers.equals("native 7/0/main;"), "the native ad's answer, on the main thread: " + answers);
        callBack(AdsHelper.class, "onShowNative", AdsHelper.STATE_CLOSED, 1);
        NativeGame.step(3);
        answers = NativeGame.adAnswers();
        check(answers.isEmpty(), "nobody listens once a native ad is over: " + answers);
        checkLogged("Adv: onShowNative");

        // Every callback the Java side declares is one of the game's, by its
        // name and descriptor, and reaches the game when called by that name.
        Set<String> declared = new TreeSet<>();
        for (Class<?> c : Arrays.asList(AdsHelper.class, FIRDatabaseHelper.class, GameHelper.class, GGHelper.class,
                     GameActivity.class)) {
            for (Method m : c.getDeclaredMethods()) {
                if (Modifier.isNative(m.getModifiers())) declared.add(idOf(m));
            }
        }
        Set<String> known = new TreeSet<>();
        for (Callback cb : CALLBACKS) {
            known.add(cb.owner().getName().replace('.', '/') + "." + cb.name() + cb.descriptor());
            fresh();
            NativeGame.adsInit();
            NativeGame.takeLog();
            callBack(cb.owner(), cb.name(), cb.args());
            NativeGame.step(3);
            String heard = NativeGame.takeLog();
            boolean reached = heard.contains(cb.logLine() + "\n");
            check(reached, cb.name() + " reaches the game, which logs \"" + cb.logLine() + "\""
                    + (reached ? "" : "; it logged:\n" + heard));
        }
        check(declared.equals(known), "the Java side's callbacks: expected " + known + ", declared " + declared);
    }

    // ---- failures hand the request on to the next network ----------------

    static void rotation() {
        // Every network fails: each failure leads to the next network's request.
        FakeApp app = launched();
        app.defaultState = AdsHelper.STATE_FAILED;
        NativeGame.showFull();
        NativeGame.step(20);
        expect(app, "a full-screen ad nobody fills", "loadFullIfNeed(0)", "showAdFull(2,false)",
                "showAdFull(0,false)",
                "showAdFull(1,false)", "showAdFull(3,false)");

        // The same for a video, and the fourth failure reaches the one who asked.
        app = launched();
        app.defaultState = AdsHelper.STATE_FAILED;
        NativeGame.showGift();
        NativeGame.step(20);
        expect(app, "a video nobody fills", "loadGiftIfNeed(0)", "showGift(2)", "showGift(0)", "showGift(1)",
                "showGift(3)");
        check(NativeGame.giftAnswers().equals("0/3/main;"), "the last failure reaches the delegate, once");

        // A success ends the request; the rotation goes on from there.
        app = launched();
        app.answer(2, AdsHelper.STATE_FAILED).answer(0, AdsHelper.STATE_REWARDED);
        NativeGame.showGift();
        NativeGame.step(10);
        check(NativeGame.giftAnswers().equals("5/0/main;"), "the second network's video is the answer");
        NativeGame.showFull();
        expect(app, "the next request after a success", "loadGiftIfNeed(0)", "showGift(2)", "showGift(0)",
                "loadFullIfNeed(3)", "showAdFull(1,false)");

        // A failure that asks for a forced retry passes true to the next network.
        app = launched();
        app.answer(2, AdsHelper.STATE_FAILED_FORCE);
        NativeGame.showFull();
        NativeGame.step(10);
        expect(app, "a forced retry", "loadFullIfNeed(0)", "showAdFull(2,false)", "showAdFull(0,true)");

        // "Rewarded" and then "closed" from one network: the game hears one answer.
        app = launched();
        app.answer(2, AdsHelper.STATE_REWARDED);
        app.secondGiftState = AdsHelper.STATE_CLOSED;
        NativeGame.showGift();
        NativeGame.step(10);
        check(NativeGame.giftAnswers().equals("5/2/main;"), "one final state per request");
        check(count(logSoFar(), "Adv: onShowGift") == 1, "one callback crossed");

        // A request the throttle refuses still gets its one answer, later.
        app = launched();
        app.answer(2, AdsHelper.STATE_REWARDED);
        check(NativeGame.showGift() == 0, "the first video goes out");
        check(NativeGame.showGift() == 15, "the second, at once, waits 15 s");
        expect(app, "only the first reaches the Java side", "loadGiftIfNeed(0)", "showGift(2)");
        check(NativeGame.giftAnswers().isEmpty(), "no answer inside the call");
        NativeGame.step(10);
        check(NativeGame.giftAnswers().equals("5/2/main;0/-1/main;"), "both requests answered, once each");
    }

    // ---- threads and broken Java code -------------------------------------

    static void threads() throws InterruptedException {
        // Answers from a network's own thread reach the game on its main thread.
        FakeApp app = launched();
        app.how = FakeApp.How.ON_ANOTHER_THREAD;
        app.answer(2, AdsHelper.STATE_FAILED).answer(0, AdsHelper.STATE_REWARDED);
        NativeGame.showGift();
        app.joinAnswers();
        check(NativeGame.giftAnswers().isEmpty(), "nothing happens on the network's thread");
        NativeGame.step(3);
        app.joinAnswers();
        NativeGame.step(3);
        check(NativeGame.giftAnswers().equals("5/0/main;"), "the answer on the main thread");
        expect(app, "the retry after an answer from another thread", "loadGiftIfNeed(0)", "showGift(2)",
                "showGift(0)");
        check(app.threads().stream().allMatch(MAIN::equals), "the game calls from its main thread");

        // A thread the VM has never seen is attached for its call.
        NativeGame.shareFromNewThread("from a worker");
        expect(app, "a call from a new thread", "shareApp(from a worker)");
        List<String> t = app.threads();
        check(!t.get(t.size() - 1).equals(MAIN), "that call ran on the new thread");

        // A Java error out of a call is cleared and logged; the next call works.
        app.deviceBreaks = new AssertionError("broken device");
        check(NativeGame.deviceId().isEmpty(), "a broken device id is the empty text");
        checkLogged("JNI: getDeviceId: java.lang.AssertionError: broken device");
        NativeGame.shareApp("still here");
        expect(app, "after the error", "getDeviceId()", "shareApp(still here)");

        // A method the Java side lacks is logged by its name, and the game goes on.
        check(NativeGame.callMissing(), "a missing signature is not found");
        checkLogged("Can't not find static method openWeb");
        NativeGame.shareApp("and on");
        expect(app, "after a missing method", "shareApp(and on)");
    }

    // ---- run without GGHelper on the class path ------------------------------

    static void missing() {
        FakeApp app = launched();
        NativeGame.submitScore(10, "zafirel_timing");
        checkLogged("Can't not find static method submitScoreGG");
        NativeGame.showLeaderBoard("zafirel_timing");
        checkLogged("Can't not find static method showLeaderBoard");
        NativeGame.shareApp("Quenzel");
        app.answer(2, AdsHelper.STATE_REWARDED);
        NativeGame.showGift();
        NativeGame.step(3);
        expect(app, "the other services go on", "shareApp(Quenzel)", "loadGiftIfNeed(0)", "showGift(2)");
        check(NativeGame.giftAnswers().equals("5/2/main;"), "and the video is answered");
    }

    // Every static method of the Java side that the game called above is one
    // it has by that name and descriptor, and the game called each of them.
    static void calledByName() {
        Set<String> called = FakeApp.methodsCalled();
        check(called.equals(STATIC_METHODS), "the Java side's methods the game calls: expected " + STATIC_METHODS
                + ", called " + called);
    }

    // ---- helpers ----------------------------------------------------------------

    /** "com/games/.../Class.name(descriptor)" of a method. */
    static String idOf(Method m) {
        return m.getDeclaringClass().getName().replace('.', '/') + "." + m.getName()
                + MethodType.methodType(m.getReturnType(), m.getParameterTypes()).toMethodDescriptorString();
    }

    /**
     * The app calls the game back through the native callback of that name,
     * as the Java side declares it: a static native method. A callback that
     * is missing, or is no static native method, fails the check.
     */
    static void callBack(Class<?> owner, String name, Object... args) {
        Method found = null;
        for (Method m : owner.getDeclaredMethods()) {
            if (m.getName().equals(name) && m.getParameterCount() == args.length) found = m;
        }
        final String what = owner.getSimpleName() + "." + name;
        if (found == null) {
            check(false, what + " is declared");
            return;
        }
        check(Modifier.isStatic(found.getModifiers()) && Modifier.isNative(found.getModifiers()),
                what + " is a static native method");
        try {
            found.invoke(null, args);
        } catch (IllegalAccessException | InvocationTargetException e) {
            check(false, what + " could not be called: " + (e.getCause() != null ? e.getCause() : e));
        }
    }

    // A fresh game with a fresh fake app behind the Java side.
    static FakeApp fresh() {
        Path dir;
        try {
            dir = Files.createTempDirectory(dataDir, "run");
        } catch (IOException e) {
            throw new IllegalStateException(e);
        }
        NativeGame.start(dir.toString() + "/");
        NativeGame.takeLog();
        log.setLength(0);
        return new FakeApp().install();
    }

    // ... with the ad scheduler started and the launch's calls forgotten.
    static FakeApp launched() {
        FakeApp app = fresh();
        NativeGame.adsInit();
        app.take();
        NativeGame.takeLog();
        log.setLength(0);
        return app;
    }

    static void check(boolean ok, String what) {
        if (ok) {
            System.out.println("ok: " + what);
        } else {
            ++failures;
            System.out.println("check failed: " + what);
        }
    }

    static void expect(FakeApp app, String what, String... calls) {
        List<String> got = app.take();
        List<String> want = Arrays.asList(calls);
        check(got.equals(want), what + ": expected " + want + ", got " + got);
    }

    static String logSoFar() {
        log.append(NativeGame.takeLog());
        return log.toString();
    }

    static void checkLogged(String line) {
        String all = logSoFar();
        check(all.contains(line), "logged \"" + line + "\"" + (all.contains(line) ? "" : ", log was:\n" + all));
    }

    static int count(String text, String part) {
        int n = 0;
        for (int at = text.indexOf(part); at >= 0; at = text.indexOf(part, at + part.length())) ++n;
        return n;
    }

    static void removeTree(Path dir) throws IOException {
        try (Stream<Path> paths = Files.walk(dir)) {
            paths.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
    }
}
